# Installs the build into a scratch prefix and checks that the program, its menu entry and its
# icon land where a desktop looks for them.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(path bin/perfect share/applications/perfect.desktop
             share/icons/hicolor/32x32/apps/perfect.png)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/perfect.desktop" entry)
foreach(line "Exec=perfect" "Icon=perfect" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "perfect.desktop lacks ${line}")
  endif()
endforeach()
