# Writes OUTPUT, a C++ source defining trainer::BuiltInFiles() with the
# bytes of every file in FILES (a ;-separated list, in the catalogue's
# order). Run at build time: `cmake -DOUTPUT=... -DFILES=... -P embed_exercises.cmake`.
set(_body "")
set(_entries "")
set(_index 0)
foreach(_file IN LISTS FILES)
  file(READ "${_file}" _hex HEX)
  string(LENGTH "${_hex}" _length)
  if(_length EQUAL 0)
    message(FATAL_ERROR "empty exercise file: ${_file}")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
  get_filename_component(_name "${_file}" NAME)
  string(APPEND _body "const unsigned char kFile${_index}[] = {\n    ${_bytes}\n};\n")
  string(APPEND _entries
    "        {\"${_name}\", std::string(reinterpret_cast<const char*>(kFile${_index}), sizeof kFile${_index}), Origin::BuiltIn},\n")
  math(EXPR _index "${_index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp" "// Generated from trainer/exercises by embed_exercises.cmake; do not edit.
#include \"trainer/loader.h\"

namespace trainer {
namespace {
${_body}}  // namespace

const std::vector<ExerciseFile>& BuiltInFiles() {
    static const std::vector<ExerciseFile> files = {
${_entries}    };
    return files;
}

}  // namespace trainer
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
