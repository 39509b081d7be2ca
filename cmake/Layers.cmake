# One static library per folder of src/, and includes that can only run
# downward.
#
#   lw_folder(lw_log log DEPS lw_common)
#
# builds src/log/*.cpp into lw_log and gives it (and whatever links it) an
# include folder in the build tree that holds links to src/log/*.h only, as
# "log/X.h". A target sees the headers of its own folder and of the targets it
# links, nothing else: an include of a folder higher up (or of a sibling, or
# of a ui/ subfolder) fails to compile, before it could ever fail to link.
# EXCLUDE is a regular expression of sources kept out (entry points).

function(lw_folder name folder)
  cmake_parse_arguments(A "" "EXCLUDE" "DEPS;LIBS;EXTRA_HEADERS" ${ARGN})
  set(dir "${PROJECT_SOURCE_DIR}/src/${folder}")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${dir}/*.h")
  if(A_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  add_library(${name} STATIC ${sources} ${headers})

  set(inc "${PROJECT_BINARY_DIR}/include/${name}")
  file(REMOVE_RECURSE "${inc}")
  file(MAKE_DIRECTORY "${inc}/${folder}")
  foreach(h ${headers} ${A_EXTRA_HEADERS})
    get_filename_component(leaf "${h}" NAME)
    file(CREATE_LINK "${h}" "${inc}/${folder}/${leaf}" SYMBOLIC)
  endforeach()
  target_include_directories(${name} PUBLIC "${inc}")
  target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_LIBS})
endfunction()
