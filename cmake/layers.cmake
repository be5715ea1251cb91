# The layers of the platform, kept by the compiler. Every file includes the platform's headers
# by their path under platform/ ("kernel/profile_store.h"), so one include folder of the whole
# tree would let any file include any header. Instead each target gets a folder of its own in
# the build tree that holds links to just the folders (or headers) it may use: its own and
# those of the layers below it. An include that runs upward or sideways names a path that is
# not there and fails to build. docs/architecture.md draws the picture.
set(OLVENAR_PLATFORM_DIR ${CMAKE_SOURCE_DIR}/platform)

# olvenar_sees(target ENTRY...): the target may include the headers under each ENTRY, a folder
# or a header, named by its path under platform/. olvenar_sees_in(target BASE ENTRY...) does the
# same for paths under another folder (the program's folders under the source tree).
function(olvenar_sees_in target base)
  set(view ${CMAKE_BINARY_DIR}/include-views/${target})
  get_property(made TARGET ${target} PROPERTY OLVENAR_VIEW)
  if(NOT made)
    file(REMOVE_RECURSE ${view})
    file(MAKE_DIRECTORY ${view})
    set_property(TARGET ${target} PROPERTY OLVENAR_VIEW ${view})
    target_include_directories(${target} PRIVATE ${view})
  endif()
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS ${base}/${entry})
      message(FATAL_ERROR "olvenar_sees(${target}): ${base}/${entry} does not exist")
    endif()
    cmake_path(GET entry PARENT_PATH parent)
    if(parent)
      file(MAKE_DIRECTORY ${view}/${parent})
    endif()
    file(CREATE_LINK ${base}/${entry} ${view}/${entry} SYMBOLIC)
  endforeach()
endfunction()

function(olvenar_sees target)
  olvenar_sees_in(${target} ${OLVENAR_PLATFORM_DIR} ${ARGN})
endfunction()

# The folders of the layers, bottom up, as the targets above them see them.
set(OLVENAR_SEES_KERNEL base geometry backend/backend.h kernel)
set(OLVENAR_SEES_GDI ${OLVENAR_SEES_KERNEL} gdi)
set(OLVENAR_SEES_USER ${OLVENAR_SEES_GDI} user)
# The plain-Xlib part of the real display (plat_x11), its base part included.
set(OLVENAR_SEES_X11 backend/x11)
