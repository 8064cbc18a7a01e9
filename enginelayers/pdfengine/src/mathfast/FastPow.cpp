// The module's pow, through the linker's --wrap=pow: the colour transforms of pictures in ICC
// colour spaces call pow for every pixel, and the compiler runtime's pow is slow x87 code. The
// fast one (musl's table-driven pow, within 0.52 ULP) is built by tools/build-deps.sh.
extern "C" {
double fastpow_pow(double x, double y);
double __wrap_pow(double x, double y);
}

double __wrap_pow(double x, double y) { return fastpow_pow(x, y); }
