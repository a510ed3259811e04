# The program's place on a Linux desktop, all under one reverse-DNS id: its menu entry, its
# AppStream metainfo (for software centres) and its icon.
include(GNUInstallDirs)
set(PERFECT_APP_ID io.github.perfectnumbers.Perfect)
set(PERFECT_ICON_SIZES 32)

# Wayland desktops find the window's entry (its name and icon) by this id.
target_compile_definitions(perfect PRIVATE PERFECT_APP_ID="${PERFECT_APP_ID}")

install(FILES ${PROJECT_SOURCE_DIR}/ui/${PERFECT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/ui/${PERFECT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${PROJECT_SOURCE_DIR}/ui/MAINICON.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps RENAME ${PERFECT_APP_ID}.png)
