# The Debian build flags for builds that make the package, as Debian's own packages get them
# from dpkg-buildflags: fortified functions, the stack protector, read-only relocations and
# binding at start (hardening=+all); position-independent executables are the compiler's
# default. Builds for the sanitizers, the fuzzers and debugging keep their own flags.
option(OLVENAR_DEBIAN_BUILDFLAGS "Compile and link optimised builds with dpkg-buildflags' flags" ON)
if(OLVENAR_DEBIAN_BUILDFLAGS AND NOT OLVENAR_SANITIZE AND NOT OLVENAR_FUZZ
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  if(DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
    string(APPEND CMAKE_C_FLAGS " ${DEB_CPPFLAGS} ${DEB_CFLAGS}")
    string(APPEND CMAKE_CXX_FLAGS " ${DEB_CPPFLAGS} ${DEB_CXXFLAGS}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " ${DEB_LDFLAGS}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${DEB_LDFLAGS}")
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  else()
    message(STATUS "dpkg-buildflags not found: building without Debian's hardening flags")
  endif()
endif()
