# cmake --install: public headers under include/zeltatray/<area> (internal/ folders stay behind), the
# layers' static libraries, the toolchain files, and the package ZeltaTray (find_package(ZeltaTray CONFIG)).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZT_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZeltaTray)

install(TARGETS zeltatray zeltatray_core zeltatray_timer zeltatray_tray zeltatray_forms zeltatray_testing
        EXPORT ZeltaTrayTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT ZeltaTray_Development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT ZeltaTrayTargets NAMESPACE ZeltaTray:: DESTINATION ${ZT_PACKAGE_DIR}
        COMPONENT ZeltaTray_Development)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/ZeltaTrayConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/ZeltaTrayConfig.cmake
                              INSTALL_DESTINATION ${ZT_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZeltaTrayConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ZeltaTrayConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/ZeltaTrayConfigVersion.cmake
        DESTINATION ${ZT_PACKAGE_DIR} COMPONENT ZeltaTray_Development)

# The toolchain files this project cross-compiles with, for a consumer that cross-compiles too:
# -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/ZeltaTray/toolchain-x86_64.cmake.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-w64.cmake ${CMAKE_CURRENT_LIST_DIR}/toolchain-x86_64.cmake
              ${CMAKE_CURRENT_LIST_DIR}/toolchain-i686.cmake ${CMAKE_CURRENT_LIST_DIR}/toolchain-clang-x86_64.cmake
        DESTINATION ${ZT_PACKAGE_DIR} COMPONENT ZeltaTray_Development)
