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

# olvenar_sees_generated(target DIR FILE...): the target may include the files that the build
# makes in DIR (a protocol's client code), by their names. After its olvenar_sees.
function(olvenar_sees_generated target dir)
  get_property(view TARGET ${target} PROPERTY OLVENAR_VIEW)
  if(NOT view)
    message(FATAL_ERROR "olvenar_sees_generated(${target}): give it its view first (olvenar_sees)")
  endif()
  foreach(file IN LISTS ARGN)
    file(CREATE_LINK ${dir}/${file} ${view}/${file} SYMBOLIC)
  endforeach()
endfunction()

# The folders of the layers, bottom up, as the targets above them see them.
set(OLVENAR_SEES_KERNEL base geometry backend/backend.h kernel)
set(OLVENAR_SEES_GDI ${OLVENAR_SEES_KERNEL} gdi)
set(OLVENAR_SEES_USER ${OLVENAR_SEES_GDI} user)
# The plain-Xlib part of the real display (plat_x11), its base part included.
set(OLVENAR_SEES_X11 backend/x11)

# ---- the rule checked over the whole build ----

# Every target that the folder and the folders under it define.
function(olvenar_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    olvenar_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets of this build that `target` links, directly or through the ones it links.
function(olvenar_links_below target out)
  set(found "")
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending t)
    get_target_property(type ${t} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link} AND NOT link IN_LIST found)
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          list(APPEND found ${link})
          list(APPEND pending ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once every target is defined. Fails the configure when a target other than the
# programming interface publishes an include folder: everything that links it would see
# under it, past its own view. Writes the table of archives and what each may link for the
# archive check (tests/layers/check_archives.py): the tests' archives define names but stand
# above every layer, so their own references are not checked; an archive marked
# OLVENAR_API_ONLY (the program's) references no name of the platform's namespace at all.
function(olvenar_check_layers)
  olvenar_targets_under(${CMAKE_SOURCE_DIR} targets)
  set(published "")
  set(table "")
  foreach(t IN LISTS targets)
    get_target_property(includes ${t} INTERFACE_INCLUDE_DIRECTORIES)
    if(includes AND NOT t STREQUAL "olvenar_api")
      list(APPEND published "${t} (${includes})")
    endif()
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      continue()
    endif()
    olvenar_links_below(${t} below)
    set(archives "")
    foreach(b IN LISTS below)
      get_target_property(btype ${b} TYPE)
      if(btype STREQUAL "STATIC_LIBRARY")
        list(APPEND archives ${b})
      endif()
    endforeach()
    get_target_property(source ${t} SOURCE_DIR)
    set(how checked)
    foreach(above IN ITEMS tests bench fuzz)
      set(above_dir ${CMAKE_SOURCE_DIR}/${above})
      cmake_path(IS_PREFIX above_dir "${source}" NORMALIZE is_above)
      if(is_above)
        set(how above)
      endif()
    endforeach()
    get_target_property(api_only ${t} OLVENAR_API_ONLY)
    if(api_only)
      set(how api-only)
    endif()
    string(REPLACE ";" "," archives "${archives}")
    string(APPEND table "${t}\t$<TARGET_FILE:${t}>\t${how}\t${archives}\n")
  endforeach()
  if(published)
    list(JOIN published "\n  " listed)
    message(FATAL_ERROR "Only olvenar_api may publish an include folder (cmake/layers.cmake); these do:\n  ${listed}\n"
      "Give each a view of its own (olvenar_sees) and keep its folders PRIVATE.")
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers/archives.tsv CONTENT "${table}")
endfunction()
