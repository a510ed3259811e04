# The program's place on a Linux desktop, all under one reverse-DNS id: its menu entry, its
# AppStream metainfo (for software centres) and its icon at the sizes launchers use.
include(GNUInstallDirs)
set(PERFECT_APP_ID io.github.perfectnumbers.Perfect)
set(PERFECT_ICON_SIZES 16 32 48 64 128 256)

# Wayland desktops find the window's entry (its name and icon) by this id.
target_compile_definitions(perfect PRIVATE PERFECT_APP_ID="${PERFECT_APP_ID}")

install(FILES ${PROJECT_SOURCE_DIR}/ui/${PERFECT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/${PERFECT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons are made from the one 32x32 MAINICON that the window shows (tools/icon_scale.cpp),
# except the 16x16 one: halved, its text and digits blur to grey, so it is drawn for its size
# (MAINICON-16.xpm, pixels as text) and only converted.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
add_executable(icon_scale ${PROJECT_SOURCE_DIR}/tools/icon_scale.cpp)
target_link_libraries(icon_scale PRIVATE Qt6::Gui perfect_warnings)
set(PERFECT_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(_perfect_icons)
set(PERFECT_SMALL_ICON ${PROJECT_SOURCE_DIR}/ui/MAINICON-16.xpm)
foreach(size IN LISTS PERFECT_ICON_SIZES)
  set(icon ${PERFECT_ICON_DIR}/${size}x${size}/apps/${PERFECT_APP_ID}.png)
  set(source ${PROJECT_SOURCE_DIR}/ui/MAINICON.png)
  if(size EQUAL 16)
    set(source ${PERFECT_SMALL_ICON})
  endif()
  add_custom_command(OUTPUT ${icon} COMMAND icon_scale ${source} ${size} ${icon}
                     DEPENDS icon_scale ${source} VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND _perfect_icons ${icon})
endforeach()
add_custom_target(perfect_icons ALL DEPENDS ${_perfect_icons})
