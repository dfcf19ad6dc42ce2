# The trainer's attempt history and its reports: no toolkit, no display.
add_executable(trainer_output_tests
  ${CMAKE_CURRENT_LIST_DIR}/store_serial_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/store_process_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_text_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_html_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_csv_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_history_test.cpp
)
target_include_directories(trainer_output_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(trainer_output_tests PRIVATE dozator_trainer_store GTest::gtest_main)

# A trainer's writing side alone, which the process tests start and kill.
add_executable(store_writer_helper ${CMAKE_CURRENT_LIST_DIR}/store_writer_helper.cpp)
target_include_directories(store_writer_helper PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(store_writer_helper PRIVATE dozator_trainer_store)
add_dependencies(trainer_output_tests store_writer_helper)
target_compile_definitions(trainer_output_tests PRIVATE
  STORE_WRITER_HELPER="$<TARGET_FILE:store_writer_helper>")
gtest_discover_tests(trainer_output_tests DISCOVERY_TIMEOUT 30 TEST_PREFIX trainer.)

# A session of the core kept through the store; an attempt as the front
# ends run it, and judged again from its record.
add_executable(trainer_history_tests ${CMAKE_CURRENT_LIST_DIR}/store_session_test.cpp
                                     ${CMAKE_CURRENT_LIST_DIR}/attempt_run_test.cpp)
target_include_directories(trainer_history_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(trainer_history_tests PRIVATE dozator_trainer_history dozator_trainer_store
                      GTest::gtest_main)
gtest_discover_tests(trainer_history_tests DISCOVERY_TIMEOUT 30 TEST_PREFIX trainer.)

# The xAPI statements against Learning Locker's validator (npm, installed
# with npm ci from the lock file beside the test).
add_executable(xapi_sample_writer ${CMAKE_CURRENT_LIST_DIR}/xapi_sample_writer.cpp)
target_include_directories(xapi_sample_writer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(xapi_sample_writer PRIVATE dozator_trainer_output)
set(_xapi_dir ${CMAKE_BINARY_DIR}/trainer-xapi)
add_test(NAME trainer.xapi.setup
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/xapi/setup.sh ${_xapi_dir} $<TARGET_FILE:xapi_sample_writer>)
set_tests_properties(trainer.xapi.setup PROPERTIES FIXTURES_SETUP trainer_xapi TIMEOUT 300)
add_test(NAME trainer.xapi.statements
  COMMAND ${PROJECT_SOURCE_DIR}/tests/browser/run.sh ${CMAKE_CURRENT_LIST_DIR}/xapi/statements.test.mjs)
set_tests_properties(trainer.xapi.statements PROPERTIES
  FIXTURES_REQUIRED trainer_xapi TIMEOUT 120
  ENVIRONMENT "DOZATOR_XAPI_SAMPLES=${_xapi_dir}/samples;DOZATOR_NODE_PREFIX=${_xapi_dir}/node")
