# The library: one static library per layer, arrows pointing down only
# (texticon -> tray -> timer -> platform), and ZeltaTray::ZeltaTray, which stands for all of them;
# ZeltaTray::testing, the test kit, sits on tray beside them.
#
# The repository root is the include root: headers are <zeltatray/<area>/<File>.h> here and after
# installation, from a real folder (no link made at configure time). Headers under an internal/
# folder are the library's own and are not installed.
include(${CMAKE_CURRENT_LIST_DIR}/ZeltaTrayOptions.cmake)

set(ZT_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH ZT_SOURCE_ROOT)
# comctl32 is not among them: the platform loads it on first use (base/internal/ComCtl.h).
set(ZT_SYSTEM_LIBS user32 gdi32 shell32)

# platform is the component layer under the tray components: its areas are folders of their own.
set(ZT_AREAS_platform base windows controls formreader graphics shell)
set(ZT_AREAS_timer timer)
set(ZT_AREAS_tray tray)
set(ZT_AREAS_texticon texticon)
set(ZT_AREAS_testing testing)

# zt_layer(<layer> [<layer below>]): the static library zeltatray_<layer>_archive with the layer's
# sources, and ZeltaTray::<layer>, the interface a program links.
#
# Each layer registers its component classes with the form reader from the .cpp that defines the
# class, so a class that a program makes only from a form text must still be linked in: the archive
# is linked whole. Every link to an archive goes through its interface target, so the archive always
# comes with the same link feature and any combination of the package's targets links.
function(zt_layer layer)
  set(sources "")
  set(public_headers "")
  foreach(area ${ZT_AREAS_${layer}})
    file(GLOB area_sources CONFIGURE_DEPENDS ${ZT_SOURCE_ROOT}/zeltatray/${area}/*.cpp)
    file(GLOB area_headers CONFIGURE_DEPENDS ${ZT_SOURCE_ROOT}/zeltatray/${area}/*.h)
    file(GLOB area_internal CONFIGURE_DEPENDS ${ZT_SOURCE_ROOT}/zeltatray/${area}/internal/*.h)
    list(APPEND sources ${area_sources} ${area_headers} ${area_internal})
    list(APPEND public_headers ${area_headers})
    if(ZELTATRAY_INSTALL)
      install(FILES ${area_headers} DESTINATION include/zeltatray/${area} COMPONENT ZeltaTray_Development)
    endif()
  endforeach()

  set(archive zeltatray_${layer}_archive)
  add_library(${archive} STATIC ${sources})
  set_target_properties(${archive} PROPERTIES OUTPUT_NAME zeltatray_${layer} EXPORT_NAME ${layer}_archive CXX_EXTENSIONS OFF)
  target_compile_features(${archive} PUBLIC cxx_std_20)
  # The Windows version the library is written for; consumers choose their own.
  target_compile_definitions(${archive} PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600 NOMINMAX)
  target_include_directories(${archive} PUBLIC $<BUILD_INTERFACE:${ZT_SOURCE_ROOT}> $<INSTALL_INTERFACE:include>)
  target_link_libraries(${archive} PRIVATE $<BUILD_INTERFACE:zeltatray_project_options>)
  if(ARGN)
    target_link_libraries(${archive} PUBLIC ZeltaTray::${ARGN})
  else()
    target_link_libraries(${archive} PUBLIC ${ZT_SYSTEM_LIBS})
  endif()

  set(target zeltatray_${layer})
  add_library(${target} INTERFACE)
  add_library(ZeltaTray::${layer} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${layer})
  # Named by the ZeltaTray:: name of the archive, which is the same in this build and in the
  # installed package.
  add_library(ZeltaTray::${layer}_archive ALIAS ${archive})
  target_link_libraries(${target} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ZeltaTray::${layer}_archive>")
endfunction()

zt_layer(platform)
zt_layer(timer platform)
zt_layer(tray timer)
zt_layer(texticon tray)
# The test kit for programs' own tray code (a recording shell seam, input drivers): apart from
# ZeltaTray::ZeltaTray, linked by a program's tests only, and free of any test framework.
zt_layer(testing tray)

# Everything a program needs: all components, and the static runtime so that the program starts on
# a bare Windows with no runtime DLLs beside it.
add_library(zeltatray INTERFACE)
add_library(ZeltaTray::ZeltaTray ALIAS zeltatray)
set_target_properties(zeltatray PROPERTIES EXPORT_NAME ZeltaTray)
target_link_libraries(zeltatray INTERFACE ZeltaTray::texticon)
if(ZELTATRAY_STATIC_RUNTIME)
  # In this build tree; the installed package's config adds the same for its consumer's toolchain.
  target_link_options(zeltatray INTERFACE $<BUILD_INTERFACE:${ZT_STATIC_RUNTIME_LINK_OPTIONS}>)
endif()
