// The main window of the game: its screens, actions, timer, key handling and
// the drawing of every frame. Only the seam's parts (game_files.h,
// game_pictures.h, game_messages.h, sound_seam.h) touch a real desktop, so the
// whole window runs in tests without a display. The handlers keep the names
// the game's design gives them; the GameWindow overrides at the end are how
// the platform reaches them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "bitmap.h"
#include "display_settings.h"
#include "engine_ports.h"
#include "game_window.h"
#include "language.h"
#include "own_screen.h"
#include "pausable_clock.h"
#include "pzl_field.h"
#include "replay.h"
#include "shell_platform.h"
#include "shell_state.h"
#include "sound_seam.h"
#include "tile_sheet.h"
#include "window_role.h"
#include "window_sound.h"

namespace veldran {

class IniText;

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

// The parts of the desktop a window talks to: the whole platform and its
// sound, or parts of several (the null twins for a window nobody sees).
// Without a sound the window is heard nowhere.
struct Desktop {
  Desktop(ShellPlatform& platform,  // NOLINT(google-explicit-constructor): the usual case
          SoundSeam& sound = Silent())
      : files(platform), pictures(platform), messages(platform), sounds(sound) {}
  Desktop(GameFiles& f, GamePictures& p, GameMessages& m, SoundSeam& s = Silent())
      : files(f), pictures(p), messages(m), sounds(s) {}

  GameFiles& files;
  GamePictures& pictures;
  GameMessages& messages;
  SoundSeam& sounds;

 private:
  static SoundSeam& Silent() {
    static NullSound none;
    return none;
  }
};

class TFrm_Main final : public GameWindow {
 public:
  // `languages`: where the language of the texts comes from besides the
  // settings file's [Display] Language (Japanese unless told).
  TFrm_Main(Desktop desktop, const Clock& clock, RandomSource& random,
            WindowRole role = WindowRole::Play(), LanguageSources languages = {});

  // The time the game runs on: the clock handed in, standing still while the
  // game is paused. Declared before the field, which reads it from its
  // construction on.
  PausableClock GameClock;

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

  // A running game stops where it is, its board hidden and its clock
  // standing, until ResumeGame. Only while a game runs (not during the pause
  // after it has ended); ResumeGame only while paused.
  void PauseGame();
  void ResumeGame();

  // Draws the whole current screen anew and shows it: how a window that draws
  // only on request (one watching a replay) shows a frame.
  void ShowCurrentScreen();
  // The pace a watched replay goes at, shown beside its mark.
  void MarkReplaySpeed(int speed) { replaySpeed_ = speed; }

  // GameWindow
  void PrepareFirstScreen(TextRasterizer& font) const override;
  void Create() override { FormCreate(); }
  const Bitmap& Picture() const override { return *BackBuffer; }
  std::uint32_t QuietTicks() const override;
  void Tick(std::uint32_t due = 1, std::uint32_t lateMs = 0) override;
  void KeyPressed(std::uint16_t key, bool repeat) override;
  void KeyReleased() override { FormKeyUp(); }
  void FocusLost() override;
  void Continued() override;
  bool KeepsScreenAwake() const override { return GameRunning() && !Paused; }
  void PadPressed(PadInput input) override;
  void PadReleased() override { FormKeyUp(); }
  void PadLost() override;
  DisplaySettings DisplayChoice() const override { return Display; }
  void FullscreenToggled(bool fullscreen) override {
    FullscreenChosen = fullscreen;
    Shown.fullscreen = fullscreen;
    ShowOwnScreen();  // the settings show it
  }
  void ShownAs(ScaleRequest scale, bool fullscreen) override { Shown = {scale, fullscreen}; }
  DisplayChange TakeDisplayChange() override { return std::exchange(displayChange_, {}); }
  bool WantsToQuit() const override { return false; }
  bool Close() override { return FormClose(); }

  // The press of an action's key (an action bit, or Action::None for a key of no
  // action) from the keyboard or a pad, by the rules of the held key.
  void ActionDown(Action action);

  // --- The design's state: the five screens, the field, the keys and the
  // high scores, named and meant as the design has them. -----------------
  TScreenMode FMode = TScreenMode::smTitle;

  // One window exists per process, so these live here rather than as
  // globals; tests build as many windows as they like.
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
  Action HeldKeys = Action::None;
  std::uint8_t RepeatWait = 0;

  // --- The rebuild's own state, a group per concern. -------------------

  // The pause: a running game stopped by the player, by a focus loss (unless
  // the settings say PauseOnFocusLoss=0) or by the loss of the pad in use.
  bool Paused = false;
  bool PauseOnFocusLoss = true;
  // Set by a pause: the keyboard's repeats of a key held down since are not
  // presses; a key acts again once it is pressed anew.
  bool IgnoreKeyRepeats = false;

  // The display: the [Display] entries as read, and the full-screen choice
  // the player made during this run, which the close writes; nothing is
  // written without one.
  DisplaySettings Display;
  std::optional<bool> FullscreenChosen;
  // How the window is shown, as the platform tells (the command line's
  // choice for this run included) and the settings screen changes it.
  struct ShownDisplay {
    ScaleRequest scale;
    bool fullscreen = false;
  };
  ShownDisplay Shown;

  // The language of the texts: chosen when the settings are read, from them
  // and the sources the window was made with.
  std::string_view TextLanguage = kJapanese;

  // The sound. What is heard goes to the desktop's sound (see SoundWatch).
  struct SoundState {
    // M's mute, and the [Sound] entries as read.
    bool Muted = false;
    int Volume = kDefaultVolume;
    // The mute as M left it when it was pressed during this run, which the
    // close writes.
    std::optional<bool> MuteChosen;
    // The links of the chain under way whose scans found sets: the erase's
    // pitch.
    int ChainLinks = 0;
  };
  SoundState Sound;
  void Hear(Effect effect, int link = 1);
  // M, unless an action has it.
  bool IsMuteKey(std::uint16_t key) const;
  bool IsActionKey(std::uint16_t key) const;
  void ToggleMute();

  // The settings file beyond the design's reading of it, and the key
  // configuration's way back.
  // The keys as they were when the key configuration opened, for its Escape.
  std::array<std::uint16_t, 5> KeysBeforeCapture{};
  // A high score that the settings file held in a form we could not read is
  // not written back unless a game of its mode beats it.
  std::array<bool, 2> HighScoreKnown{true, true};
  // False when the settings file existed but could not be read at all; the
  // close then leaves it alone rather than replace what we never saw.
  bool SettingsReadable = true;

  // What the settings screen changed, for the close to write: nothing it
  // left alone is written (the mute it shares with M, Sound.MuteChosen, and
  // the full screen with F11, FullscreenChosen).
  struct SettingsChosen {
    std::optional<std::string_view> language;
    std::optional<int> volume;
    std::optional<ScaleRequest> scale;
    std::optional<bool> pauseOnFocusLoss;
  };
  SettingsChosen Chosen;
  // The settings screen's changes, each in effect at once.
  void ChooseLanguage(std::string_view code);
  void ChooseMuted(bool muted);
  void ChooseVolume(int volume);
  void ChooseScale(ScaleRequest scale);
  void ChooseFullscreen(bool fullscreen);
  void ChoosePauseOnFocusLoss(bool on);

  // The ways into the game's own screens and out of a paused game. The key
  // configuration from the settings is the design's, as Down opens it.
  void OpenHelp();
  void OpenSettings();
  void OpenKeyConfig();
  void OpenPauseMenu(int row = 0);
  // A paused game ended and kept as an unfinished replay, its score raising
  // no high score: started afresh in its mode, or left for the title.
  void RestartGame();
  void QuitToTitle();
  // Where this copy keeps its files, for the help screen.
  std::string SettingsFilePath() const { return files_.SettingsPath(); }
  std::string ReplayFolderPath() const { return files_.ReplayFolder(); }
  // A text of the design's screens that names a key, naming the keys in use
  // (the text itself, translated, while they are the defaults).
  std::string KeyText(const char* text) const;

  // The game's own screens (own_screen.h): at most one is on show, over the
  // design's screen it was opened from. `back` runs when it leaves, to
  // return there (without one, that screen is drawn anew).
  void OpenScreen(std::unique_ptr<OwnScreen> screen, std::function<void()> back = {});
  void CloseScreen();
  const OwnScreen* ScreenOnShow() const { return screen_.get(); }

 private:
  void LoadTileSheet();
  void CreateBackBuffer();
  void ReadSettings();
  void StartGame();
  // Black from x = fromX to the right edge, white text from here on: how
  // every screen, and the panel beside the board, starts.
  static void ClearScreen(Canvas& c, int fromX = 0);
  void DrawPlayHeading(Canvas& c) const;
  void EndGameCountdown();
  // A strictly greater score of the mode played becomes its high score.
  void UpdateHighScore();
  void AutoRepeat();
  void CaptureKey(std::uint16_t key);
  // What the replay keeps: inputs while a game is recorded, the deadline the
  // game saw pass, each tick, and the replay once the game ends or closes.
  void Record(ReplayInput input);
  void Record(Action action);
  void RecordDeadline();
  void RecordTick();
  void FinishRecording();
  // Escape on the key configuration: back to the title, keys as before.
  void CancelKeyCapture();
  bool GameRunning() const { return IsPlayMode(FMode) && !PzlField.FGameOver; }
  void ReadDisplaySettings(const IniText& ini, const std::string& path);
  void ReadSoundSettings(const IniText& ini, const std::string& path);
  void WriteSoundSettings(IniText& ini) const;
  // What a step of the screen on show asks for; the screen drawn and shown.
  void Follow(ScreenStep step);
  void ShowOwnScreen();
  void HandOver();
  bool Drawing() const { return role_.Draws() || drawingAsked_; }
  // The board, its limit line and the falling piece; the text layer of the
  // current screen. RefleshImage and RefleshText draw them and hand over.
  void DrawBoard(Canvas& c) const;
  void DrawTile(Canvas& c, int col, int row, int tile) const;
  void DrawTexts(Canvas& c) const;

  void DrawTitle(Canvas& c) const;
  void DrawKeyConfig(Canvas& c) const;
  void DrawAbout(Canvas& c) const;
  void DrawStatusPanel(Canvas& c) const;

  std::unique_ptr<OwnScreen> screen_;
  std::function<void()> back_;
  // The screen that left last, kept until the next one leaves: a screen may
  // leave from inside its own handler.
  std::unique_ptr<OwnScreen> retired_;
  void DropScreen();
  bool OnTitle(std::uint16_t key);
  // A paused game ended, its replay kept unfinished; nothing drawn.
  void EndPausedGame();
  DisplayChange displayChange_;
  // The game drawn anew (heading, board, panel) under the screen of our own
  // that goes back to it.
  void ShowGameUnder();

  // The replays: what the window is for, and the pace a watched one goes at.
  const WindowRole role_;
  int replaySpeed_ = 1;
  const LanguageSources languages_;
  bool drawingAsked_ = false;
  // A tick run late, which by QuietTicks shows nothing new: its text redraw
  // is left to the tick after it (owed until one is drawn).
  bool quietTick_ = false;
  bool textOwed_ = false;
  // Whether the board has been drawn since the game began: the game shows
  // its heading alone until the first change the game reports.
  bool boardShown_ = false;
  GameFiles& files_;
  GamePictures& pictures_;
  GameMessages& messages_;
  SoundSeam& sounds_;
};

}  // namespace veldran
