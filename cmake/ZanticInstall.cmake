# Installs the shared library zantic_uvo with its public headers as the CMake
# package zantic_uvo and the pkg-config package zantic_uvo, so that a program
# can use
#   find_package(zantic_uvo 1.9.4 REQUIRED)
#   target_link_libraries(app PRIVATE zantic_uvo::zantic_uvo)
# or
#   g++ -std=c++20 app.cpp $(pkg-config --cflags --libs zantic_uvo)
# and, when the simulated robot is built, the simulator zantic-uvo-sim with
# its arm description and the runner zantic-uvo-run-with-sim, which starts it
# and a program together in a private network namespace.
# Include it after src/ and sim/ have defined their targets.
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

# The pkg-config file finds the prefix from its own place, so that the
# package stays usable wherever it is installed (cmake --install --prefix).
file(RELATIVE_PATH ZANTIC_UVO_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" ZANTIC_UVO_PC_TO_PREFIX "${ZANTIC_UVO_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/zantic_uvo.pc.in ${PROJECT_BINARY_DIR}/zantic_uvo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zantic_uvo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(TARGET zantic-uvo-sim)
  install(TARGETS zantic-uvo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/run-with-sim
    DESTINATION ${CMAKE_INSTALL_BINDIR}
    RENAME zantic-uvo-run-with-sim)
  # zantic-uvo-sim looks for it in <prefix>/share/zantic_uvo/descriptions.
  install(DIRECTORY ${ZANTIC_SIM_DATA_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zantic_uvo/descriptions)
endif()
