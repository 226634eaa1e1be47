# The library: four layers, bottom to top, each an ordinary static library that links the one
# below it, and the test kit beside the forms layer:
#
#   forms    the application object, forms and controls, the form reader, and the binding of every
#            component's published properties and events to the reader        ZeltaTray::forms
#   tray     TZeltaTrayIcon and its shared window, TTextTrayIcon                ZeltaTray::tray
#   timer    TSimpleTimer and its handler                                       ZeltaTray::timer
#   core     base, windows, graphics, the shell seam with DPI, the popup menu   ZeltaTray::core
#
#   testing  the test kit for a program's own tray code, on tray                ZeltaTray::testing
#
# ZeltaTray::ZeltaTray stands for all four. A program that makes no form links ZeltaTray::tray and
# gets nothing of the forms layer. No layer needs a special link feature: the form reader's classes
# are registered by a call (forms/FormClasses.h), not by static objects that only whole-archive
# linking would keep.
#
# The repository root is the include root: headers are <zeltatray/<area>/<File>.h> here and after
# installation. Headers under an internal/ folder are the library's own and are not installed.
include(${CMAKE_CURRENT_LIST_DIR}/ZeltaTrayOptions.cmake)

set(ZT_SOURCE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH ZT_SOURCE_ROOT)
# comctl32 is not among them: the library loads it on first use (base/internal/ComCtl.h).
set(ZT_SYSTEM_LIBS user32 gdi32 shell32 advapi32)

# Each area's files, relative to zeltatray/<area>/: sources, then public headers (installed), then
# internal headers. Listed, not globbed: a new file is a change to this list.
set(ZT_AREAS_core base windows graphics shell menus)
set(ZT_AREAS_timer timer)
set(ZT_AREAS_tray tray texticon)
set(ZT_AREAS_forms formreader controls forms)
set(ZT_AREAS_testing testing)

set(ZT_SOURCES_base BoundedText.cpp ComCtl.cpp ComCtlFunctions.cpp Component.cpp ComponentTree.cpp Diagnostics.cpp Exceptions.cpp
                    OptionalFunction.cpp SystemVersion.cpp Text.cpp WideText.cpp)
set(ZT_HEADERS_base Component.h Events.h Exceptions.h Handles.h LifeToken.h Text.h)
set(ZT_INTERNAL_base internal/BoundedText.h internal/ComCtl.h internal/Diagnostics.h internal/OptionalFunction.h internal/SystemVersion.h)

set(ZT_SOURCES_windows DestructionWatch.cpp MessageFilter.cpp Messages.cpp OwnedWindow.cpp WindowClasses.cpp
                       WindowHooks.cpp WindowSubclass.cpp)
set(ZT_HEADERS_windows Messages.h OwnedWindow.h)
set(ZT_INTERNAL_windows internal/DestructionWatch.h internal/MessageFilter.h internal/SharedWindow.h internal/WindowClasses.h
                        internal/WindowHooks.h)

set(ZT_SOURCES_graphics AlphaIcon.cpp Bitmap.cpp Canvas.cpp Colors.cpp Font.cpp Icon.cpp IconBitmaps.cpp IconData.cpp
                        IconLoading.cpp IconScaling.cpp IconSize.cpp ImageList.cpp PremultipliedBitmap.cpp Theme.cpp)
set(ZT_HEADERS_graphics AlphaIcon.h Bitmap.h Canvas.h Colors.h Font.h Graphics.h Icon.h IconScaling.h ImageList.h
                        Theme.h)
set(ZT_INTERNAL_graphics internal/HighContrast.h internal/IconBitmaps.h internal/TopDownDib.h)

set(ZT_SOURCES_shell Dpi.cpp DpiScaling.cpp Shell.cpp)
set(ZT_HEADERS_shell Dpi.h Shell.h)
set(ZT_INTERNAL_shell)

set(ZT_SOURCES_menus MenuPictures.cpp MenuTheme.cpp Menus.cpp)
set(ZT_HEADERS_menus MenuTheme.h Menus.h)
set(ZT_INTERNAL_menus internal/MenuPictures.h internal/MenuThemeSystem.h)

set(ZT_SOURCES_timer SimpleTimer.cpp SystemTimers.cpp)
set(ZT_HEADERS_timer SimpleTimer.h)
set(ZT_INTERNAL_timer internal/SystemTimers.h internal/TimerHandler.h)

set(ZT_SOURCES_tray ClickTracker.cpp GuiThread.cpp HoverTracker.cpp IconCycler.cpp ShellPicture.cpp ShellRegistration.cpp
                    TrayIconHandler.cpp TrayIconHost.cpp ZeltaTrayIcon.cpp ZeltaTrayIconBalloons.cpp
                    ZeltaTrayIconCycling.cpp ZeltaTrayIconIdentity.cpp ZeltaTrayIconMouse.cpp ZeltaTrayIconPicture.cpp
                    ZeltaTrayIconTheme.cpp)
set(ZT_HEADERS_tray GuiThread.h IconRect.h TrayIconHost.h ZeltaTrayIcon.h)
set(ZT_INTERNAL_tray internal/ClickTracker.h internal/GuiWork.h internal/HoverTracker.h internal/IconCycler.h
                     internal/ShellPicture.h
                     internal/ShellRegistration.h internal/TrayIconHandler.h internal/TrayIconInternals.h)

set(ZT_SOURCES_texticon TextLines.cpp TextTrayIcon.cpp)
set(ZT_HEADERS_texticon TextTrayIcon.h)
set(ZT_INTERNAL_texticon internal/TextLines.h)

set(ZT_SOURCES_formreader ComponentClasses.cpp FormText.cpp GraphicsValues.cpp PropValue.cpp PropertyTable.cpp
                          ReaderContext.cpp)
set(ZT_HEADERS_formreader ComponentClasses.h FormRoot.h FormText.h GraphicsValues.h PropValue.h PropertyTable.h
                          ReaderContext.h)
set(ZT_INTERNAL_formreader)

set(ZT_SOURCES_controls Application.cpp Button.cpp Form.cpp FormScaling.cpp TrayIconFormHost.cpp WinControl.cpp)
set(ZT_HEADERS_controls Application.h Button.h Form.h Forms.h WinControl.h)
set(ZT_INTERNAL_controls internal/TrayIconFormHost.h)

set(ZT_SOURCES_forms ControlClasses.cpp FormClasses.cpp FormReader.cpp FormResource.cpp MenuClasses.cpp Program.cpp
                     TrayIconClasses.cpp)
set(ZT_HEADERS_forms FormClasses.h FormReader.h Program.h)
set(ZT_INTERNAL_forms internal/ClassTables.h)

set(ZT_SOURCES_testing MenuChooser.cpp ShellMessages.cpp ShellRecord.cpp ShellRecorder.cpp TrayDriver.cpp)
set(ZT_HEADERS_testing ShellMessages.h ShellRecord.h ShellRecorder.h TrayDriver.h)
set(ZT_INTERNAL_testing internal/MenuChooser.h)

# zt_layer(<layer> [<layer below>]): the static library zeltatray_<layer> (ZeltaTray::<layer>) with
# the layer's files, linking the layer below it (or the system libraries, for core).
function(zt_layer layer)
  set(sources "")
  foreach(area ${ZT_AREAS_${layer}})
    set(dir ${ZT_SOURCE_ROOT}/zeltatray/${area})
    list(TRANSFORM ZT_SOURCES_${area} PREPEND ${dir}/ OUTPUT_VARIABLE area_sources)
    list(TRANSFORM ZT_HEADERS_${area} PREPEND ${dir}/ OUTPUT_VARIABLE area_headers)
    list(TRANSFORM ZT_INTERNAL_${area} PREPEND ${dir}/ OUTPUT_VARIABLE area_internal)
    list(APPEND sources ${area_sources} ${area_headers} ${area_internal})
    if(ZELTATRAY_INSTALL)
      install(FILES ${area_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zeltatray/${area}
              COMPONENT ZeltaTray_Development)
    endif()
  endforeach()

  set(target zeltatray_${layer})
  add_library(${target} STATIC ${sources})
  add_library(ZeltaTray::${layer} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${layer} CXX_EXTENSIONS OFF)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # The Windows version the library is written for; consumers choose their own.
  target_compile_definitions(${target} PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600 NOMINMAX)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ZT_SOURCE_ROOT}>
                                              $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_link_libraries(${target} PRIVATE $<BUILD_INTERFACE:zeltatray_project_options>)
  if(ARGN)
    target_link_libraries(${target} PUBLIC ZeltaTray::${ARGN})
  else()
    target_link_libraries(${target} PUBLIC ${ZT_SYSTEM_LIBS})
  endif()
endfunction()

include(GNUInstallDirs)
zt_layer(core)
zt_layer(timer core)
zt_layer(tray timer)
zt_layer(forms tray)
# The test kit for programs' own tray code (a recording shell seam, input drivers): apart from
# ZeltaTray::ZeltaTray, linked by a program's tests only, and free of any test framework and of forms.
zt_layer(testing tray)

# Everything a program with forms needs.
add_library(zeltatray INTERFACE)
add_library(ZeltaTray::ZeltaTray ALIAS zeltatray)
set_target_properties(zeltatray PROPERTIES EXPORT_NAME ZeltaTray)
target_link_libraries(zeltatray INTERFACE ZeltaTray::forms)
