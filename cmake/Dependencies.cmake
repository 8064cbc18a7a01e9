# Third-party libraries, built by tools/build-deps.sh into a prefix outside the repository.
set(DEPS_PREFIX "$ENV{HOME}/.cache/folianvesp-deps/prefix" CACHE PATH "Prefix of the mingw builds of the dependencies")
if(NOT EXISTS ${DEPS_PREFIX}/lib/libcrypto.a OR NOT EXISTS ${DEPS_PREFIX}/share/poppler/cMap
   OR NOT EXISTS ${DEPS_PREFIX}/lib/libmimalloc-static.a)
  message(FATAL_ERROR "Dependencies not found in ${DEPS_PREFIX}: run tools/build-deps.sh first")
endif()

function(zv_import_static name lib)
  add_library(dep::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(dep::${name} PROPERTIES
    IMPORTED_LOCATION ${DEPS_PREFIX}/lib/${lib}
    INTERFACE_INCLUDE_DIRECTORIES ${DEPS_PREFIX}/include)
endfunction()

zv_import_static(zlib libz.a)
zv_import_static(png libpng16.a)
set_property(TARGET dep::png PROPERTY INTERFACE_LINK_LIBRARIES dep::zlib)
zv_import_static(jpeg libjpeg.a)
zv_import_static(tinyxml libtinyxml.a)
set_property(TARGET dep::tinyxml PROPERTY INTERFACE_COMPILE_DEFINITIONS TIXML_USE_STL)
zv_import_static(crypto libcrypto.a)
set_property(TARGET dep::crypto PROPERTY INTERFACE_LINK_LIBRARIES ws2_32 crypt32 bcrypt)

add_library(dep::rapidxml INTERFACE IMPORTED GLOBAL)
set_target_properties(dep::rapidxml PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${DEPS_PREFIX}/include)

# The PDF engine's library: Poppler's core with its Splash renderer, over FreeType, OpenJPEG
# and Little CMS, all linked statically into the engine module.
zv_import_static(freetype libfreetype.a)
set_property(TARGET dep::freetype PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  ${DEPS_PREFIX}/include/freetype2)
set_property(TARGET dep::freetype PROPERTY INTERFACE_LINK_LIBRARIES dep::zlib)
zv_import_static(openjpeg libopenjp2.a)
set_property(TARGET dep::openjpeg PROPERTY INTERFACE_COMPILE_DEFINITIONS OPJ_STATIC)
set_property(TARGET dep::openjpeg PROPERTY INTERFACE_INCLUDE_DIRECTORIES
  ${DEPS_PREFIX}/include/openjpeg-2.5)
zv_import_static(lcms2 liblcms2.a)
zv_import_static(poppler libpoppler.a)
# The library is built with mutexes made and destroyed by function (tools/build-deps.sh): code
# that includes its headers is compiled the same way.
set_target_properties(dep::poppler PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "_GTHREAD_USE_MUTEX_INIT_FUNC;_GTHREAD_USE_RECURSIVE_MUTEX_INIT_FUNC"
  INTERFACE_INCLUDE_DIRECTORIES "${DEPS_PREFIX}/include/poppler;${DEPS_PREFIX}/include"
  INTERFACE_LINK_LIBRARIES "dep::openjpeg;dep::lcms2;dep::freetype;dep::png;dep::jpeg;dep::zlib;gdi32;advapi32;shell32;user32")

# The PDF engine's allocator (enginelayers/pdfengine/src/alloc), without its own override of malloc.
zv_import_static(mimalloc libmimalloc-static.a)

# The PDF engine's pow (enginelayers/pdfengine/src/mathfast): musl's, built alone.
zv_import_static(fastpow libfastpow.a)
