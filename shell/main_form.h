// The main window of the game: its screens, actions, timer, key handling and
// the drawing of every frame. Only the seam in shell_platform.h touches a real
// desktop, so the whole window runs in tests without a display. The handlers
// keep the names the game's design gives them; the GameWindow overrides at the
// end are how the platform reaches them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "bitmap.h"
#include "engine_ports.h"
#include "game_window.h"
#include "pzl_field.h"
#include "shell_platform.h"
#include "shell_state.h"
#include "tile_sheet.h"

namespace veldran {

inline constexpr int kBoardCols = 7;
inline constexpr int kBoardRows = 17;
inline constexpr int kGameOverTicks = 30;
inline constexpr std::int32_t kTenMinutesSeconds = 600;

// The game cannot open its window at all (its tile sheet is unusable); the
// message says what is wrong and with which file.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFrm_Main final : public GameWindow {
 public:
  TFrm_Main(ShellPlatform& platform, const Clock& clock, RandomSource& random);

  // Window creation. Throws StartupError when the tile sheet cannot be used;
  // nothing has been read or written then.
  void FormCreate();
  // Spelled as the game's design names it, like every handler here.
  void RefleshText();
  void RefleshImage();
  void Tmr_TimerTimer();
  void DrawBlock(int Col, int Row, int Tile);
  void Btn_RotateClick();
  void Btn_LeftClick();
  void Btn_RightClick();
  void Btn_DownClick();
  void Btn_Down2Click();
  // Records the score of a finished game still on show, then writes the
  // settings file; reports a failed write and returns all the same, so the
  // window can always close. False when the settings could not be saved.
  bool FormClose();
  // The key comes by reference, as the design's key handler takes it; the
  // handler leaves it unchanged.
  void FormKeyDown(std::uint16_t& Key);
  void FormKeyUp();
  void AppDeactivate();

  // GameWindow
  void PrepareFirstScreen(TextRasterizer& font) const override;
  void Create() override { FormCreate(); }
  const Bitmap& Picture() const override { return *BackBuffer; }
  bool WantsTicks() const override { return TimerHasWork(FMode); }
  void Tick() override { Tmr_TimerTimer(); }
  void KeyPressed(std::uint16_t key) override { FormKeyDown(key); }
  void KeyReleased() override { FormKeyUp(); }
  void FocusLost() override { AppDeactivate(); }
  bool Close() override { return FormClose(); }

  TScreenMode FMode = TScreenMode::smTitle;

  // The shell's state. One window exists per process, so these live here
  // rather than as globals; tests build as many windows as they like.
  std::string AppDir;
  std::optional<Bitmap> TileSheet;
  std::optional<Bitmap> BackBuffer;
  TPzlField PzlField;
  // What each screen needs beyond FMode; the meaning changes with the screen:
  //   title        SubState: the page, 0 instructions, 1 mode selection.
  //                SubFlag: on the mode page the mode chosen, 0 endless,
  //                1 ten minutes; 0 on the instructions page.
  //   play modes   SubState: 0 while the game runs; once it is over, the
  //                ticks counted towards the return to the title, up to
  //                kGameOverTicks. SubFlag: 0, unused.
  //   key config   SubState: the capture step, the action whose key is asked
  //                for: 0 Left, 1 Down, 2 Right, 3 Down2, 4 Rotate.
  //                SubFlag: 1 while the key pressed last is refused as taken
  //                by an earlier step of this capture, else 0.
  //   about        both 0.
  std::int32_t SubState = 0;
  std::int32_t SubFlag = 0;
  std::int32_t HighScore = 0;
  std::int32_t HighScore2 = 0;
  std::uint16_t KeyLeft = kDefaultKeyLeft;
  std::uint16_t KeyDown = kDefaultKeyDown;
  std::uint16_t KeyRight = kDefaultKeyRight;
  std::uint16_t KeyRotate = kDefaultKeyRotate;
  std::uint16_t KeyDown2 = kDefaultKeyDown2;
  std::uint8_t HeldKeys = held::kNone;
  std::uint8_t RepeatWait = 0;

  // A high score that the settings file held in a form we could not read is
  // not written back unless a game of its mode beats it.
  std::array<bool, 2> HighScoreKnown{true, true};
  // False when the settings file existed but could not be read at all; the
  // close then leaves it alone rather than replace what we never saw.
  bool SettingsReadable = true;

 private:
  void LoadTileSheet();
  void CreateBackBuffer();
  void ReadSettings();
  void StartGame();
  // Black from x = fromX to the right edge, white text from here on: how
  // every screen, and the panel beside the board, starts.
  static void ClearScreen(Canvas& c, int fromX = 0);
  void DrawPlayHeading(Canvas& c);
  void EndGameCountdown();
  // A strictly greater score of the mode played becomes its high score.
  void RecordHighScore();
  void AutoRepeat();
  void CaptureKey(std::uint16_t key);
  void HandOver();

  void DrawTitle(Canvas& c);
  void DrawKeyConfig(Canvas& c);
  void DrawAbout(Canvas& c);
  void DrawStatusPanel(Canvas& c);

  ShellPlatform& platform_;
  const Clock& clock_;
};

}  // namespace veldran
