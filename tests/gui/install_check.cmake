# Installs the build into a scratch prefix and checks that the program, its menu entry, its
# metainfo and its icons land where a desktop looks for them (desktop_files.cmake).
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DAPP_ID=<id> -DICON_SIZES=<16,32,...>
#         -P install_check.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/desktop_files.cmake)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
check_desktop_files("${PREFIX}" "${APP_ID}" "${ICON_SIZES}")
