# Third-party libraries, built by tools/build-deps.sh into a prefix outside the repository.
set(DEPS_PREFIX "$ENV{HOME}/.cache/folianvesp-deps/prefix" CACHE PATH "Prefix of the mingw builds of the dependencies")
if(NOT EXISTS ${DEPS_PREFIX}/lib/libcrypto.a)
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
