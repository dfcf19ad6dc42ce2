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
