// The Records screen and the games watched from it, in the window.
#include <memory>

#include "main_form.h"
#include "records_screen.h"
#include "watch_screen.h"

namespace veldran {

void TFrm_Main::OpenRecords() {
  auto fame = std::make_shared<const HallOfFame>(
      ProveHallOfFame(files_.ShelvedReplays(),
                      [this](const std::string& name) { return files_.ReadShelvedReplay(name); }));
  ShowRecords(fame, ReplayMode::Endless, 0);
}

void TFrm_Main::ShowRecords(const std::shared_ptr<const HallOfFame>& fame, ReplayMode shown,
                            std::size_t selected) {
  auto screen = std::make_unique<RecordsScreen>(
      *fame, TextLanguage, RecordsKeys{KeyLeft, KeyDown, KeyRight, KeyRotate}, LastFinishedGame);
  screen->Select(shown, selected);
  const RecordsScreen* records = screen.get();
  OpenScreen(std::move(screen), [this, records, fame] {
    const FameEntry* chosen = records->Chosen();
    if (chosen == nullptr) {
      RefleshImage();  // back on the title
      return;
    }
    const ReplayMode mode = records->Shown();
    const std::size_t chosenAt = records->Selected();
    // In the language the window speaks now, which the settings screen
    // may have changed this run.
    const LanguageSources spoken{TextLanguage, languages_.locale};
    OpenScreen(
        std::make_unique<WatchScreen>(Desktop(files_, pictures_, messages_, sounds_), *BackBuffer,
                                      chosen->replay, spoken, Sound.Muted, Sound.Volume, PlayInfo),
        [this, fame, mode, chosenAt] { ShowRecords(fame, mode, chosenAt); });
  });
}

}  // namespace veldran
