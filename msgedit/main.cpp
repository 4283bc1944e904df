/*
 * Starts the shared editor program on the message-area kind and returns its result.
 */
#include "screens/editor_program.h"
#include "msgedit/message_area_kind.h"

int main(int argc, char** argv) {
  return zorvan::engine::RunEditorProgram(zorvan::msgedit::MessageAreaKind(), argc, argv);
}
