// Reading exercises: a file's text and name give an exercise or one Russian
// message naming the file, the place (a JSON pointer) and the field. Nothing
// throws and nothing is kept of a broken file; the other files still load.
// Text from a file is kept as text: it is data, never markup.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "trainer/exercise.h"

namespace trainer {

struct LoadError {
    std::string FileName;
    std::string Pointer;  // JSON pointer of the place, "" for the whole file
    std::string Field;    // the field's name, "" when the file as a whole is wrong
    std::string Message;  // Russian, naming all three

    bool operator==(const LoadError&) const = default;
};

using LoadResult = std::variant<Exercise, LoadError>;

LoadResult LoadExercise(std::string_view text, std::string_view fileName, Origin origin);

// An exercise file as a front end found it.
struct ExerciseFile {
    std::string FileName;
    std::string Text;
    trainer::Origin Origin = Origin::User;
};

// The built-in exercises' files, compiled in.
const std::vector<ExerciseFile>& BuiltInFiles();

struct Catalogue {
    std::vector<Exercise> Exercises;  // by id; each id once
    std::vector<LoadError> Errors;
};

// Every file loaded; when two share an id, the user's folder wins over the
// machine-wide one, which wins over the built-in; within one origin, the
// first file (in the order given) wins and the later one is an error.
Catalogue BuildCatalogue(const std::vector<ExerciseFile>& files);

}  // namespace trainer
