# Fails when the JPEG decoder's room reaches for Qt: a Qt header included by
# any file in ROOM, a Qt target named in its CMakeLists.txt, or a Qt library
# among what its library links (LINKED, a comma-separated list).
#   cmake -DROOM=<folder> -DLINKED=<libraries> -P no_toolkit.cmake
if(NOT IS_DIRECTORY "${ROOM}")
  message(FATAL_ERROR "no such folder: ${ROOM}")
endif()
file(GLOB_RECURSE _files LIST_DIRECTORIES false "${ROOM}/*")
if(NOT _files)
  message(FATAL_ERROR "no files in ${ROOM}")
endif()

set(_faults "")
foreach(_file IN LISTS _files)
  # Qt's headers: <QImage>, <QtGui/QImage>, <qimage.h>, <qt6/...>.
  file(STRINGS "${_file}" _includes
       REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|q[a-z]+\\.h|[Qq]t[0-9]*/)")
  foreach(_line IN LISTS _includes)
    string(STRIP "${_line}" _line)
    list(APPEND _faults "${_file}: ${_line}")
  endforeach()
  file(STRINGS "${_file}" _targets REGEX "Qt[0-9]*::|find_package\\(Qt")
  foreach(_line IN LISTS _targets)
    string(STRIP "${_line}" _line)
    list(APPEND _faults "${_file}: ${_line}")
  endforeach()
endforeach()

string(REPLACE "," ";" _linked "${LINKED}")
foreach(_library IN LISTS _linked)
  if(_library MATCHES "Qt")
    list(APPEND _faults "links ${_library}")
  endif()
endforeach()

list(LENGTH _files _count)
if(_faults)
  list(JOIN _faults "\n  " _report)
  message(FATAL_ERROR "the JPEG decoder's room reaches for Qt:\n  ${_report}")
endif()
message(STATUS "${_count} files in ${ROOM}, no Qt header or library; links: ${LINKED}")
