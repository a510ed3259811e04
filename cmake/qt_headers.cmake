# Qt's headers parsed once rather than once per file, in the sanitizer tree, which builds every
# target (PERFECT_PRECOMPILE_QT_HEADERS, on in preset asan only: the plain builds still find a
# missing include). Each target takes a precompiled header (REUSE_FROM a target made here) of the
# widest Qt module it links, and of Qt Test where it links that:
#  - perfect_share_qt_test_headers(), at the end of a directory of window tests, serves that
#    directory's Qt Test targets. Their header is made in their directory, so that Qt Test's
#    definitions (QT_TESTCASE_SOURCEDIR, ...) agree, as clang requires; a target's own further
#    definitions may be added to it. A directory of two or three targets gains nothing by it.
#  - perfect_share_qt_headers(), once at the end of the top-level CMakeLists.txt, serves every
#    other target that uses Qt GUI or Qt Widgets, with one header per module for the whole tree.
# A header per module, as qtest.h itself differs: where Qt Widgets is linked (QT_WIDGETS_LIB),
# QTEST_MAIN makes a QApplication, where Qt GUI is, a QGuiApplication, else a QCoreApplication.

# The Qt modules (Core, Gui, Widgets, Test, ...) whose compile settings reach `target`.
function(_perfect_qt_modules target out)
  set(seen "")
  set(queue ${target})
  set(modules "")
  list(LENGTH queue left)
  while(left GREATER 0)
    list(POP_FRONT queue item)
    list(LENGTH queue left)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    if(item MATCHES "^Qt6?::(.+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:...> passes no compile settings; other expressions are not ours.
      if(link AND NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
    list(LENGTH queue left)
  endwhile()
  set(${out} ${modules} PARENT_SCOPE)
endfunction()

# A target of the current directory whose only work is the precompiled header of `headers`,
# compiled with the settings that `links` give.
function(_perfect_header_host host headers links)
  if(TARGET ${host})
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${host}.cpp)
  file(WRITE ${source} "// Only the precompiled header of ${host}.\n")
  add_library(${host} STATIC ${source})
  set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_link_libraries(${host} PRIVATE ${links} perfect_warnings)
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# The widest of Widgets, Gui and Core among `modules`, or nothing.
function(_perfect_widest_module modules out)
  foreach(module Widgets Gui Core)
    if(module IN_LIST modules)
      set(${out} ${module} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Every target of `dir` and of the directories below it.
function(_perfect_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _perfect_targets_below(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The executables and static libraries among `targets` that have no precompiled header yet.
function(_perfect_compiled_targets targets out)
  set(compiled "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY)$" AND NOT reused)
      list(APPEND compiled ${target})
    endif()
  endforeach()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

function(perfect_share_qt_test_headers)
  if(NOT PERFECT_PRECOMPILE_QT_HEADERS)
    return()
  endif()
  get_property(targets DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
  _perfect_compiled_targets("${targets}" targets)
  string(MD5 tag "${CMAKE_CURRENT_SOURCE_DIR}")
  string(SUBSTRING "${tag}" 0 8 tag)
  foreach(target IN LISTS targets)
    _perfect_qt_modules(${target} modules)
    _perfect_widest_module("${modules}" module)
    if("Test" IN_LIST modules)
      set(host perfect_qt_test_headers_${module}_${tag})
      _perfect_header_host(${host} "<Qt${module}>;<QtTest>" "Qt6::${module};Qt6::Test")
      target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
  endforeach()
endfunction()

# Nothing of these targets' that the headers read differs by directory.
function(perfect_share_qt_headers)
  if(NOT PERFECT_PRECOMPILE_QT_HEADERS)
    return()
  endif()
  _perfect_targets_below(${PROJECT_SOURCE_DIR} targets)
  _perfect_compiled_targets("${targets}" targets)
  foreach(target IN LISTS targets)
    _perfect_qt_modules(${target} modules)
    _perfect_widest_module("${modules}" module)
    if(NOT "Test" IN_LIST modules AND module MATCHES "^(Widgets|Gui)$")
      _perfect_header_host(perfect_qt_headers_${module} "<Qt${module}>" Qt6::${module})
      target_precompile_headers(${target} REUSE_FROM perfect_qt_headers_${module})
    endif()
  endforeach()
endfunction()
