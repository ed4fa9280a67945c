# Fails when domain code (everything under src/ but src/app/ and the ui/ folders) includes a
# QtWidgets or QtPrintSupport header, or a header of the windows and dialogs.
#   cmake -DSOURCE_DIR=<repository> -DQT_HEADERS=<folder holding QtCore/, QtWidgets/...> -P DomainWall.cmake
# The header names come from the installed modules, so <QWidget> and <qprinter.h> count as well as
# <QtWidgets/QWidget>; a name the module shares with QtCore or QtGui (qaction.h) is allowed.
cmake_minimum_required(VERSION 3.25)

if(NOT IS_DIRECTORY "${SOURCE_DIR}/src")
  message(FATAL_ERROR "no src folder in '${SOURCE_DIR}'")
endif()

if(NOT IS_DIRECTORY "${QT_HEADERS}/QtCore")
  message(FATAL_ERROR "no Qt headers in '${QT_HEADERS}'")
endif()

set(allowed_names "")
foreach(module QtCore QtGui)
  if(IS_DIRECTORY "${QT_HEADERS}/${module}")
    file(GLOB names RELATIVE "${QT_HEADERS}/${module}" "${QT_HEADERS}/${module}/*")
    list(APPEND allowed_names ${names})
  endif()
endforeach()

# Header name -> module, for the bare names (<QDialog>) that resolve through a module folder.
set(forbidden_modules QtWidgets QtPrintSupport)
set(forbidden_names "")
foreach(module IN LISTS forbidden_modules)
  if(IS_DIRECTORY "${QT_HEADERS}/${module}")
    file(GLOB names RELATIVE "${QT_HEADERS}/${module}" "${QT_HEADERS}/${module}/*")
    if(allowed_names)
      list(REMOVE_ITEM names ${allowed_names})
    endif()
    foreach(name IN LISTS names)
      set(module_of_${name} ${module})
    endforeach()
    list(APPEND forbidden_names ${names})
  endif()
endforeach()
# Without the modules installed, no bare name can resolve to them: the qualified forms are checked.

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.hpp" "${SOURCE_DIR}/src/*.cpp")
list(FILTER sources EXCLUDE REGEX "^src/app/")
list(FILTER sources EXCLUDE REGEX "/ui/")
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no domain source found under '${SOURCE_DIR}/src'")
endif()

set(breaches "")
foreach(source IN LISTS sources)
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" header "${line}")
    set(why "")
    if(header MATCHES "^(QtWidgets|QtPrintSupport)(/|$)")
      set(why "${CMAKE_MATCH_1}")
    elseif(NOT header MATCHES "/" AND DEFINED module_of_${header})
      set(why "${module_of_${header}}")
    elseif(header MATCHES "(^|/)(app|ui)/")
      set(why "a window or dialog header")
    endif()
    if(why)
      string(APPEND breaches "  ${source}: ${header} (${why})\n")
    endif()
  endforeach()
endforeach()

if(breaches)
  message(FATAL_ERROR "Domain code must not include QtWidgets, QtPrintSupport or the windows:\n${breaches}")
endif()
list(LENGTH forbidden_names checked)
message(STATUS "${count} domain files checked against ${checked} QtWidgets and QtPrintSupport headers")
