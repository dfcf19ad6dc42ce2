# The trainer's core: exercises, faults, the session, the judgement.
add_executable(trainer_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/exercises_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/equivalence_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp
)
target_include_directories(trainer_core_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(trainer_core_tests PRIVATE dozator_trainer GTest::gtest_main)
gtest_discover_tests(trainer_core_tests DISCOVERY_TIMEOUT 30)
