/*
 * Runs the undo in the model, hands any stop to EndKeyIfStopped first, then answers with a beep, a
 * keyed notice, or a redrawn list and message.
 */
#include "screens/undo_command.h"

#include "model/undo_change.h"
#include "screens/browser.h"
#include "screens/outside_change.h"
#include "toolkit/screen.h"

namespace zorvan::engine {

void UndoLastChange(Editor& editor) {
  const ListOutcome outcome = UndoNewestChange(editor);
  EndKeyIfStopped(outcome.stop);
  if (outcome.refused) {
    toolkit::Beep();
  } else if (!outcome.notice.empty()) {
    ShowKeyedNotice(outcome.notice);
  } else {
    RedrawBrowser(editor);
    toolkit::ShowMessageUntilKey(outcome.message);
  }
}

}  // namespace zorvan::engine
