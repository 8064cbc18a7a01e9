// The module's pow, through the linker's --wrap=pow: the colour transforms of pictures in ICC
// colour spaces call pow for every pixel, and the compiler runtime's pow is slow x87 code. The
// fast one (musl's table-driven pow, within 0.52 ULP) is built by tools/build-deps.sh.
extern "C" {
double fastpow_pow(double x, double y);
double __wrap_pow(double x, double y);
}

// Shadings' exponential functions mostly have the exponent 1 (and tone curves 2), a pixel at a
// time: those powers are exact without the tables, as the runtime's pow gave them too.
double __wrap_pow(double x, double y) {
  if (y == 1.0) return x;
  if (y == 2.0) return x * x;
  return fastpow_pow(x, y);
}
