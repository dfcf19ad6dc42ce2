# Builds the web core (web/core) with emscripten in its own build tree, as
# the site gets it, and checks its size. Run by CTest as the set-up of the
# web tests:
#   cmake -DSOURCE_DIR=<repo>/web/core -DBINARY_DIR=<dir> -P build_core.cmake
find_program(DOZATOR_EMCC emcc)
find_program(DOZATOR_EMCMAKE emcmake)
if(NOT DOZATOR_EMCC OR NOT DOZATOR_EMCMAKE)
  message(FATAL_ERROR "emcc not found: the web core is built with emscripten "
                      "(Debian packages emscripten and node-acorn)")
endif()

if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  execute_process(
    COMMAND ${DOZATOR_EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    file(REMOVE ${BINARY_DIR}/CMakeCache.txt)  # configure afresh next time
    message(FATAL_ERROR "configuring the web core with emcmake failed (${_result})")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "building the web core with emcc failed (${_result})")
endif()

# The page loads the module and its binary; together they stay small.
set(_limit 102400)
set(_total 0)
foreach(_file dozator_core.js dozator_core.wasm dozator_core_embedded.js)
  if(NOT EXISTS ${BINARY_DIR}/${_file})
    message(FATAL_ERROR "the build left no ${_file} in ${BINARY_DIR}")
  endif()
  file(SIZE ${BINARY_DIR}/${_file} _size)
  message(STATUS "${_file}: ${_size} bytes")
  if(NOT _file STREQUAL "dozator_core_embedded.js")
    math(EXPR _total "${_total} + ${_size}")
  endif()
endforeach()
message(STATUS "dozator_core.js + dozator_core.wasm: ${_total} bytes (limit ${_limit})")
if(_total GREATER _limit)
  message(FATAL_ERROR "the web core is ${_total} bytes, over ${_limit}")
endif()
