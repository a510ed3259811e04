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

# The icons are made from the one 32x32 MAINICON that the window shows (tools/icon_scale.cpp).
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
add_executable(icon_scale ${PROJECT_SOURCE_DIR}/tools/icon_scale.cpp)
target_link_libraries(icon_scale PRIVATE Qt6::Gui perfect_warnings)
set(PERFECT_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
set(_perfect_icons)
foreach(size IN LISTS PERFECT_ICON_SIZES)
  set(icon ${PERFECT_ICON_DIR}/${size}x${size}/apps/${PERFECT_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
                     COMMAND icon_scale ${PROJECT_SOURCE_DIR}/ui/MAINICON.png ${size} ${icon}
                     DEPENDS icon_scale ${PROJECT_SOURCE_DIR}/ui/MAINICON.png VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND _perfect_icons ${icon})
endforeach()
add_custom_target(perfect_icons ALL DEPENDS ${_perfect_icons})
