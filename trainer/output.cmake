# The trainer's attempt history and its reports. Two libraries:
#  - dozator_trainer_output: the attempt's JSON-lines form and the three
#    reports; no toolkit, no platform, no exceptions, so the web core can
#    build the same sources with emscripten.
#  - dozator_trainer_store: the history on the disk (POSIX or Win32).
# Included by whichever CMakeLists builds the trainer's core.
find_package(nlohmann_json 3 REQUIRED)

add_library(dozator_trainer_output STATIC
  ${CMAKE_CURRENT_LIST_DIR}/attempt_serial.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_csv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_html.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xapi.cpp
)
target_include_directories(dozator_trainer_output PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(dozator_trainer_output PUBLIC dozator_sim PRIVATE nlohmann_json::nlohmann_json)
# As the web core builds it: a type error must be checked for, not thrown.
target_compile_options(dozator_trainer_output PRIVATE -fno-exceptions)

if(WIN32)
  set(_durable_file ${CMAKE_CURRENT_LIST_DIR}/durable_file_win32.cpp)
else()
  set(_durable_file ${CMAKE_CURRENT_LIST_DIR}/durable_file_posix.cpp)
endif()
add_library(dozator_trainer_store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/attempt_store.cpp
  ${_durable_file}
)
target_link_libraries(dozator_trainer_store PUBLIC dozator_trainer_output)
