# Installs the shared library zantic_uvo with its public headers as the CMake
# package zantic_uvo, so that a program can use
#   find_package(zantic_uvo REQUIRED)
#   target_link_libraries(app PRIVATE zantic_uvo::zantic_uvo)
# Include it after src/ has defined the zantic_uvo target.
if(NOT TARGET zantic_uvo)
  return()
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZANTIC_UVO_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/zantic_uvo)

install(TARGETS zantic_uvo
  EXPORT zantic_uvoTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zantic
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.hpp")
install(EXPORT zantic_uvoTargets
  NAMESPACE zantic_uvo::
  DESTINATION ${ZANTIC_UVO_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zantic_uvoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/zantic_uvoConfig.cmake
  INSTALL_DESTINATION ${ZANTIC_UVO_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/zantic_uvoConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/zantic_uvoConfig.cmake
  ${PROJECT_BINARY_DIR}/zantic_uvoConfigVersion.cmake
  DESTINATION ${ZANTIC_UVO_INSTALL_CMAKEDIR})
