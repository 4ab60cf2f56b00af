# The API reference of the public headers (include/zantic/uvo), as HTML in
# <build>/docs/html: `cmake --build build --target docs`. It needs Doxygen
# (Debian package doxygen), found when CMake configures the build folder; it is
# not part of the default build. The headers build it without a warning, and
# with ZANTIC_UVO_DOCS_WARNINGS_AS_ERRORS (as CI does) any warning fails it.
option(ZANTIC_UVO_DOCS_WARNINGS_AS_ERRORS "Fail the docs target on any Doxygen warning" OFF)
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: Doxygen was not found when CMake configured ${PROJECT_BINARY_DIR};"
            "install it (scripts/install-deps) and run CMake on that folder again"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()
set(DOXYGEN_PROJECT_NAME "zantic::uvo")
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_PROJECT_BRIEF "${PROJECT_DESCRIPTION}")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR}/include)
set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR}/include)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_IF_DOC_ERROR YES)
set(DOXYGEN_QUIET YES)
# The first sentence of a comment is its brief, shown in the member summaries;
# the friend declarations that let the peripheral classes reach the robot's
# client are no part of the interface and stay out of the pages.
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_HIDE_FRIEND_COMPOUNDS YES)
if(ZANTIC_UVO_DOCS_WARNINGS_AS_ERRORS)
  set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
endif()
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_EXAMPLE_PATH ${PROJECT_SOURCE_DIR}/examples)
set(DOXYGEN_PREDEFINED "ZANTIC_UVO_API=" "ZANTIC_UVO_HIDDEN=")
doxygen_add_docs(docs ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/include/zantic/uvo
  COMMENT "API reference of the public headers in ${DOXYGEN_OUTPUT_DIRECTORY}/html")
