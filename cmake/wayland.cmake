# Wayland protocols as Debian's packages install them: wayland-protocols' own, and the wlr
# and misc ones that its Rust packages carry (librust-wayland-protocols-dev on Debian 12,
# librust-wayland-protocols-wlr-dev and -misc-dev on Debian 13). Their client code is made at
# build time with wayland-scanner; no protocol file is kept in the tree. The saver's backend
# and the tests' own client both take their protocols from here.
pkg_check_modules(WAYLAND IMPORTED_TARGET wayland-client wayland-cursor)
pkg_check_modules(XKBCOMMON IMPORTED_TARGET xkbcommon)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner)
file(GLOB OLVENAR_WAYLAND_XML_DIRS /usr/share/cargo/registry/wayland-protocols*)
list(SORT OLVENAR_WAYLAND_XML_DIRS ORDER DESCENDING)
list(PREPEND OLVENAR_WAYLAND_XML_DIRS ${WAYLAND_PROTOCOLS_DIR})

# Sets VAR to the path of the protocol NAME's XML file, or to VAR-NOTFOUND: wayland-protocols'
# own first (the Rust packages carry older copies of some), then the newest Rust package's.
function(olvenar_find_wayland_protocol VAR NAME)
  foreach(dir ${OLVENAR_WAYLAND_XML_DIRS})
    file(GLOB_RECURSE hits ${dir}/${NAME}.xml)
    if(hits)
      list(GET hits 0 found)
      set(${VAR} ${found} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${VAR} ${VAR}-NOTFOUND PARENT_SCOPE)
endfunction()

# Adds the client code of the protocols NAMES (XML file names without .xml) to TARGET. Their
# headers, NAME-client-protocol.h, are made in the folder's wayland-protocols/ in the build
# tree, for the caller to let its targets see. Every protocol must be found.
function(olvenar_wayland_protocols TARGET)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
  file(MAKE_DIRECTORY ${out})
  foreach(name ${ARGN})
    olvenar_find_wayland_protocol(xml ${name})
    if(NOT xml)
      message(FATAL_ERROR "Wayland protocol ${name} not found in ${OLVENAR_WAYLAND_XML_DIRS}")
    endif()
    add_custom_command(
      OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
      DEPENDS ${xml}
      COMMENT "Generating the client code of the Wayland protocol ${name}")
    target_sources(${TARGET} PRIVATE ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  endforeach()
endfunction()

# Whether every protocol of NAMES is installed; VAR is set to TRUE or FALSE.
function(olvenar_have_wayland_protocols VAR)
  set(${VAR} TRUE PARENT_SCOPE)
  if(NOT WAYLAND_FOUND OR NOT WAYLAND_SCANNER)
    set(${VAR} FALSE PARENT_SCOPE)
  endif()
  foreach(name ${ARGN})
    olvenar_find_wayland_protocol(xml ${name})
    if(NOT xml)
      set(${VAR} FALSE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()
