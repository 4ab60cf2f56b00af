# Build helpers shared by every target of the project.

# The project's own code builds with -Wall -Wextra. The project's own builds
# (scripts/test, scripts/demo, CI) make every warning an error; a build of the
# package from source does not by default, so that a warning a newer compiler
# brings cannot break it.
option(ZANTIC_UVO_WARNINGS_AS_ERRORS "Make every compiler warning in the project's own code an error" OFF)

function(zantic_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(ZANTIC_UVO_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(ZANTIC_UVO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ZANTIC_UVO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT ZANTIC_UVO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZANTIC_UVO_SANITIZE must be empty, 'address' or 'thread'")
endif()

# Public headers (include/) and the internal source tree (src/) for every component.
add_library(zantic_uvo_headers INTERFACE)
target_include_directories(zantic_uvo_headers INTERFACE
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)

set_property(GLOBAL PROPERTY ZANTIC_UVO_COMPONENTS "")

# One component of the library: the sources of src/<name>/ (recursively,
# except in a subfolder with a CMakeLists.txt of its own, which is another
# component). It is built once as objects, offered to tests as the static
# library zantic_uvo_<name> (which carries its dependencies), and its objects
# go into the one shared library zantic_uvo. The objects hide every symbol but
# those of the public interface (ZANTIC_UVO_API, include/zantic/uvo/export.hpp),
# so that the shared library exports nothing internal; a program linking a
# static component library is not affected.
function(zantic_add_component name)
  cmake_parse_arguments(C "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE nested_components LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(nested IN LISTS nested_components)
    get_filename_component(nested_dir ${nested} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  add_library(zantic_uvo_${name}_objects OBJECT ${sources})
  set_target_properties(zantic_uvo_${name}_objects PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(zantic_uvo_${name}_objects PUBLIC zantic_uvo_headers ${C_DEPS})
  zantic_warnings(zantic_uvo_${name}_objects)
  add_library(zantic_uvo_${name} STATIC $<TARGET_OBJECTS:zantic_uvo_${name}_objects>)
  target_link_libraries(zantic_uvo_${name} PUBLIC zantic_uvo_headers ${C_DEPS})
  set_property(GLOBAL APPEND PROPERTY ZANTIC_UVO_COMPONENTS ${name})
endfunction()
