# The trainer's core: exercises, faults, the session, the judgement.
add_executable(trainer_core_tests
  ${CMAKE_CURRENT_LIST_DIR}/exercises_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/faults_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/equivalence_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/loader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scoring_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session_test.cpp
)
target_include_directories(trainer_core_tests PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(trainer_core_tests PRIVATE dozator_trainer GTest::gtest_main)
gtest_discover_tests(trainer_core_tests DISCOVERY_TIMEOUT 30 TEST_PREFIX trainer.core.)

# The built-in exercises against the format's JSON Schema, checked by Ajv
# (npm, installed with npm ci from the lock file beside the test).
set(_schema_dir ${CMAKE_BINARY_DIR}/trainer-schema)
add_test(NAME trainer.schema.setup
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/schema/setup.sh ${_schema_dir})
set_tests_properties(trainer.schema.setup PROPERTIES FIXTURES_SETUP trainer_schema TIMEOUT 300)
add_test(NAME trainer.schema.exercises
  COMMAND ${PROJECT_SOURCE_DIR}/tests/browser/run.sh ${CMAKE_CURRENT_LIST_DIR}/schema/exercises.test.mjs)
set_tests_properties(trainer.schema.exercises PROPERTIES
  FIXTURES_REQUIRED trainer_schema TIMEOUT 120
  ENVIRONMENT "DOZATOR_NODE_PREFIX=${_schema_dir};DOZATOR_TRAINER_DIR=${PROJECT_SOURCE_DIR}/trainer")
