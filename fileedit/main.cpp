/*
 * Starts the shared editor program with the file-area kind.
 */
#include "screens/editor_program.h"
#include "fileedit/file_area_kind.h"

int main(int argc, char** argv) {
  return zorvan::engine::RunEditorProgram(zorvan::fileedit::FileAreaKind(), argc, argv);
}
