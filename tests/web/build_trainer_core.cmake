# Builds the trainer's core (web/trainer-core) with emscripten in its own
# build tree, as trainer.html gets it. Run by CTest as a set-up of the
# browser tests:
#   cmake -DSOURCE_DIR=<repo>/web/trainer-core -DBINARY_DIR=<dir> -P build_trainer_core.cmake
find_program(DOZATOR_EMCMAKE emcmake)
if(NOT DOZATOR_EMCMAKE)
  message(FATAL_ERROR "emcmake not found: the trainer's core is built with emscripten "
                      "(Debian packages emscripten and node-acorn)")
endif()
if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  execute_process(
    COMMAND ${DOZATOR_EMCMAKE} ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    file(REMOVE ${BINARY_DIR}/CMakeCache.txt)
    message(FATAL_ERROR "configuring the trainer's core with emcmake failed (${_result})")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "building the trainer's core with emcc failed (${_result})")
endif()
foreach(_file dozator_trainer_core.js dozator_trainer_core.wasm dozator_trainer_core_embedded.js)
  if(NOT EXISTS ${BINARY_DIR}/${_file})
    message(FATAL_ERROR "the build left no ${_file} in ${BINARY_DIR}")
  endif()
  file(SIZE ${BINARY_DIR}/${_file} _size)
  message(STATUS "${_file}: ${_size} bytes")
endforeach()
