# The trainer's attempt history and its reports. Two libraries:
#  - dozator_trainer_output: the attempt's JSON-lines form and the three
#    reports; no toolkit, no platform, no exceptions, so the web core can
#    build the same sources with emscripten.
#  - dozator_trainer_store: the history on the disk (POSIX or Win32).
#  - dozator_trainer_history: the core's session values (dozator_trainer)
#    as attempt records, where the core is built.
# Included by whichever CMakeLists builds the trainer's core.
if(NOT TARGET nlohmann_json::nlohmann_json)
  if(CMAKE_CROSSCOMPILING)
    # The cross toolchains search only their own sysroots. The header-only
    # library is copied from the host on its own: /usr/include as a whole
    # would bring in the host's C library.
    find_path(DOZATOR_HOST_NLOHMANN_JSON nlohmann/json.hpp PATHS /usr/include
              NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(COPY ${DOZATOR_HOST_NLOHMANN_JSON}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/host-headers)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/host-headers)
  else()
    find_package(nlohmann_json 3 REQUIRED)
  endif()
endif()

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

if(TARGET dozator_trainer)
  add_library(dozator_trainer_history STATIC ${CMAKE_CURRENT_LIST_DIR}/attempt_convert.cpp
                                            ${CMAKE_CURRENT_LIST_DIR}/attempt_run.cpp)
  target_link_libraries(dozator_trainer_history PUBLIC dozator_trainer dozator_trainer_output)
endif()
