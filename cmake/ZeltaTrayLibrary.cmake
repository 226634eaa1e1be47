# The library: one static library per layer, arrows pointing down only
# (texticon -> tray -> timer -> platform), and ZeltaTray::ZeltaTray, which stands for all of them.
#
# Headers are included as <zeltatray/<layer>/<file>.h> both here and after installation. In the
# build tree, include/zeltatray in the binary folder is a link to this source folder.
set(ZT_INCLUDE_ROOT ${CMAKE_CURRENT_BINARY_DIR}/include)
if(NOT EXISTS ${ZT_INCLUDE_ROOT}/zeltatray)
  file(MAKE_DIRECTORY ${ZT_INCLUDE_ROOT})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${ZT_INCLUDE_ROOT}/zeltatray SYMBOLIC)
endif()

set(ZT_LAYERS platform timer tray texticon)
set(ZT_SYSTEM_LIBS user32 gdi32 shell32 comctl32)

function(zt_layer layer)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.h)
  set(target zeltatray_${layer})
  add_library(${target} STATIC ${sources} ${headers})
  add_library(ZeltaTray::${layer} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${layer} OUTPUT_NAME zeltatray_${layer})
  target_compile_features(${target} PUBLIC cxx_std_20)
  # The Windows version the library is written for; consumers choose their own.
  target_compile_definitions(${target} PRIVATE WINVER=0x0601 _WIN32_WINNT=0x0601 _WIN32_IE=0x0600 NOMINMAX)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ZT_INCLUDE_ROOT}> $<INSTALL_INTERFACE:include>)
  # Each layer registers its component classes with the form reader from the .cpp that defines the
  # class, so a class that a program makes only from a form text must still be linked in: the layers
  # below are linked whole (a plain static library keeps only the members something refers to).
  # Named by the ZeltaTray:: names, which are the same in this build and in the installed package.
  foreach(lower ${ARGN})
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,ZeltaTray::${lower}>")
  endforeach()
  if(NOT ARGN)
    target_link_libraries(${target} PUBLIC ${ZT_SYSTEM_LIBS})
  endif()
  if(ZELTATRAY_INSTALL)
    install(FILES ${headers} DESTINATION include/zeltatray/${layer} COMPONENT ZeltaTray_Development)
  endif()
endfunction()

zt_layer(platform)
zt_layer(timer platform)
zt_layer(tray timer)
zt_layer(texticon tray)

# Everything a program needs: all components, linked whole, and the static runtime so that the
# program starts on a bare Windows with no MinGW DLLs beside it.
add_library(zeltatray INTERFACE)
add_library(ZeltaTray::ZeltaTray ALIAS zeltatray)
set_target_properties(zeltatray PROPERTIES EXPORT_NAME ZeltaTray)
target_link_libraries(zeltatray INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ZeltaTray::texticon>")
if(ZELTATRAY_STATIC_RUNTIME AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_link_options(zeltatray INTERFACE -static -static-libgcc -static-libstdc++)
endif()
