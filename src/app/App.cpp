/*
 * Turns a parsed command line into a running game and an exit status. RunLetterpath answers
 * version, help and credits requests by itself; otherwise it builds an App, whose Start checks the
 * folders, opens the store and window, makes the services, loads the content and shows the first
 * screen, stopping at the first step that reports a failure. Run then loops over Parts::Frame
 * until the window closes, or hands a script to a ScriptRunner that drives the same Parts through
 * FrameDriver. Parts owns what the steps create, and the order of creation and release matters
 * because later objects refer to earlier ones. Run, RunScriptText and Context dereference parts,
 * so they need a successful Start.
 */
#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/AdStandIn.h"
#include "app/BuildInfo.h"
#include "app/CommandLine.h"
#include "app/DailyRegistration.h"
#include "app/DataDirectory.h"
#include "app/GameScreen.h"
#include "app/HeadRegistration.h"
#include "app/KeyCommands.h"
#include "app/ProceduralSprites.h"
#include "app/RunLongObjects.h"
#include "app/ScreenRegistration.h"
#include "app/ScreenSetups.h"
#include "app/ScriptRunner.h"
#include "app/WindowMemory.h"
#include "data/ContentLoader.h"
#include "data/Credits.h"
#include "data/ServiceCredentials.h"
#include "platform/Backend.h"
#include "platform/CouchCloud.h"
#include "platform/Device.h"
#include "platform/DumpSources.h"
#include "platform/Engine.h"
#include "platform/FramePacer.h"
#include "platform/Image.h"
#include "platform/Json.h"
#include "platform/Layout.h"
#include "platform/LocalCloud.h"
#include "platform/LocalServiceSdks.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/SimulatedAds.h"
#include "platform/SpriteRegistry.h"
#include "platform/Text.h"
#include "platform/UiInput.h"
#include "platform/headless/RecordingAudio.h"
#include "platform/sdl/SdlAudio.h"
#include "play/ExtraWordPanel.h"
#include "play/FreeGoldPanel.h"
#include "play/LevelFinish.h"
#include "screens/HeadManager.h"
#include "screens/SaveWatch.h"
#include "screens/SceneServices.h"
#include "screens/SkinPanel.h"
#include "screens/ThemeArt.h"

namespace lp {

// Does not own the context: MakeServices points it at the one held by Parts, and ~Parts clears it
// before that context is freed.
AppContext* AppContext::instance = nullptr;

namespace {

// Without a display SDL falls back to its offscreen video driver: a window nobody sees, which
// would run until killed. Only a driver asked for by name (SDL_VIDEODRIVER) is taken as meant.
bool IsOnScreenVideo() {
    // SDL names no driver until its video part is initialised, so this test is meaningful only
    // after the window backend has been created.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    const std::string name(driver);
    // For example, "offscreen" reached by fallback gives false, while the same driver with
    // SDL_VIDEODRIVER set gives true.
    return (name != "offscreen" && name != "dummy") || !ReadEnvironment("SDL_VIDEODRIVER").empty();
}

// The content and data folders exist (the data folder is made when missing).
int CheckFolders(const AppSettings& settings, std::ostream& err) {
    // With an error_code the filesystem calls report trouble through their result instead of
    // throwing, so a missing or unreadable folder ends in a message here.
    std::error_code ec;
    const std::filesystem::path layoutFolder = settings.contentDir / "layouts";
    if (!std::filesystem::is_directory(layoutFolder, ec)) {
        err << "letterpath: " << layoutFolder.string()
            << ": content folder not found (give one with --content DIR)\n";
        return ExitBadInput;
    }
    if (settings.dataDir.empty()) {
        err << "letterpath: no data folder: set HOME or XDG_DATA_HOME, or give --data-dir DIR\n";
        return ExitFailure;
    }
    std::filesystem::create_directories(settings.dataDir, ec);
    // Asks about the result rather than about ec, and without passing ec, so that the reason left
    // by create_directories survives for the message.
    if (!std::filesystem::is_directory(settings.dataDir)) {
        err << "letterpath: " << settings.dataDir.string()
            << ": cannot create the data folder: " << ec.message() << "\n";
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace

// Implements FrameDriver so that the window's loop and the script runner share one frame routine.
// It keeps only a reference to the settings, which works because App declares its settings before
// parts and so destroys them after it.
struct App::Parts : FrameDriver {
    explicit Parts(const AppSettings& settings) : settings(settings), random(settings.seed) {}

    // Runs after a failed start step too, so the pointers may still be null and are tested before
    // use.
    ~Parts() override {
        if (backend && prefs) {
            RememberWindow(true);
        }
        // Screens first (their components may still use the run-long managers and services),
        // then the managers, then the engine and the services.
        if (context) {
            // The hook captures this Parts, while the layout library is a shared instance that
            // does not belong to it; left in place, the hook would point at a destroyed object.
            context->layouts.SetScreenHook({});
        }
        if (engine) {
            // Walking by index relies on Destroy leaving the child list as it is until
            // SweepDestroyed runs; if children vanished at once, every second one would be
            // skipped.
            for (Node* root : engine->Roots()) {
                for (size_t i = 0; i < root->ChildCount(); ++i) {
                    root->Child(i).Destroy();
                }
                root->SweepDestroyed();
            }
        }
        runLong.reset();
        if (engine) {
            // RunLongObjects filled these services in and has just been freed, so the engine stops
            // offering them before it goes itself.
            engine->Provide<SceneServices>(nullptr);
        }
        // The comparison leaves the pointer alone when it belongs to another App's context.
        if (AppContext::instance == context.get()) {
            AppContext::instance = nullptr;
        }
        engine.reset();
        // The context holds references to the services, so it goes before them; the window and the
        // preference store were opened first and go last. mainThread is a plain member, so it
        // outlives the ads, cloud and SDK objects that were given it.
        context.reset();
        serviceSdks.reset();
        cloud.reset();
        audio.reset();
        ads.reset();
        device.reset();
        backend.reset();
        prefs.reset();
    }

    // The steps of the start, in order; each returns ExitOk or writes its reason to err.
    int OpenStoreAndWindow(std::ostream& err);
    int MakeServices(std::ostream& err);
    int LoadContent(std::ostream& err);
    void StartScreens();

    // Returns false once the run should end. A headless frame takes only the script's events and
    // neither measures time nor waits here; a window frame adds the real input, measures the time
    // since the last frame and then pauses as the pacer says.
    bool Frame(const std::vector<PointerEvent>& scriptEvents) override {
        if (device->IsQuitRequested()) {
            return false;
        }
        // Runs before the engine's frame, so whatever the queued work changes is already in place
        // when the screens update.
        mainThread.Drain();
        if (backend->IsHeadless()) {
            // Drawing waits for a screenshot: nothing in a frame depends on it.
            engine->RunHeadlessFrame(scriptEvents, nullptr);
            return !device->IsQuitRequested();
        }

        // The member vectors for events and keys are reused so that their storage carries over
        // from frame to frame. PollEvents gets this one with the script's events already in it.
        events = scriptEvents;
        if (!backend->PollEvents(events)) {
            return false;
        }
        keys.clear();
        backend->TakeKeys(keys);
        for (const Key key : keys) {
            AnswerKey(*engine, *device, key);
        }
        RememberWindow(false);
        const Vec2 screen = backend->ScreenSize();
        // Whole pixels are compared, so SetScreenSize is called only on a real change: widths of
        // 720.0 and 720.4 both become 720. This happens before the engine's frame, which therefore
        // runs with the new size.
        const DisplaySize size{static_cast<int>(screen.x), static_cast<int>(screen.y)};
        if (size.Width != device->ScreenSize().Width ||
            size.Height != device->ScreenSize().Height) {
            device->SetScreenSize(size);
        }
        const auto now = std::chrono::steady_clock::now();
        // The first frame has no predecessor to measure from and takes the fixed headless step
        // instead. Later deltas run from one frame's start to the next, so they include the pause
        // at the end of the frame between them.
        const float delta = lastFrame ? std::chrono::duration<float>(now - *lastFrame).count()
                                      : HeadlessFrameSeconds;
        lastFrame = now;
        // The result tells whether a picture was really drawn, which both the first-frame log line
        // and the pacer need.
        const bool drew =
            engine->RunFrameDrawnIfChanged(delta, events, *backend, backend->TakeRedrawRequest());
        if (drew && !firstFrameDrawn) {
            firstFrameDrawn = true;
            LogDebug("first frame drawn " +
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - created)
                                        .count()) +
                     " ms after the start");
        }
        // The pacer gets its end time counted from this frame's start: if the work up to here took
        // 5 ms, frame.end is 0.005.
        const auto seconds = [start = now](std::chrono::steady_clock::time_point time) {
            return std::chrono::duration<double>(time - start).count();
        };
        FramePacer::Frame frame;
        frame.end = seconds(std::chrono::steady_clock::now());
        frame.drew = drew;
        frame.presentWaitsForVsync = backend->PresentWaitsForVsync();
        frame.secondsToNextWork = engine->SecondsToNextWork();
        frame.secondsToAmbient = engine->SecondsToAmbientFrame();
        const FramePacer::Pause pause = pacer.After(frame);
        // There are three outcomes: a wait that events can cut short, a plain sleep, or, with
        // untilEvent false and no positive time, no pause, so that the next frame begins at once.
        if (pause.untilEvent) {
            backend->WaitForEvents(pause.seconds);
        } else if (pause.seconds > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(pause.seconds));
        }
        // Asked again because a key or a screen may have requested the quit during this very
        // frame.
        return !device->IsQuitRequested();
    }

    // A headless run has no drawn picture until one is asked for, so it is rendered first; with a
    // window RenderHeadless does nothing and the backend saves what it has.
    bool Screenshot(const std::string& file, std::string& error) override {
        RenderHeadless();
        return backend->SaveScreenshot(file, error);
    }

    bool WindowScreenshot(const std::string& file, std::string& error) override {
        RenderHeadless();
        return backend->SaveWindowScreenshot(file, error);
    }

    // Goes through the same AnswerKey as the window's keys, so a scripted key acts like a pressed
    // one, also in a headless run.
    void PressKey(Key key) override { AnswerKey(*engine, *device, key); }

    // Stores the window's placement when it changed, at most once a second (and at the end).
    void RememberWindow(bool now) {
        const std::optional<WindowPlacement> placement = backend->Placement();
        // Stops when the backend has no placement to give or when the store already holds this
        // one, so a window at rest causes no writes.
        if (!placement || placement == savedPlacement) {
            return;
        }
        const auto time = std::chrono::steady_clock::now();
        // A window dragged 0.4 s after the last save is not stored yet; the first frame at least 1
        // s after that save stores its latest place. The destructor passes true to skip the limit,
        // as no later frame would catch up.
        if (!now && time - lastPlacementSave < std::chrono::seconds(1)) {
            return;
        }
        // Set before the attempt, while savedPlacement changes only on success, so a failed save
        // is tried again but not before another second has passed.
        lastPlacementSave = time;
        if (SaveWindowPlacement(*prefs, *placement)) {
            savedPlacement = placement;
        }
    }

    // Headless frames are drawn only for a screenshot: nothing in a frame depends on it.
    void RenderHeadless() {
        if (backend->IsHeadless()) {
            Canvas& canvas = backend->BeginFrame();
            engine->Render(canvas);
            backend->EndFrame();
        }
    }

    const AppSettings& settings;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<LocalDevice> device;
    // Handed by reference to the ads, the cloud and the SDKs, and drained at the start of each
    // frame.
    MainThreadQueue mainThread;
    std::unique_ptr<SimulatedAdNetwork> ads;
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<CloudService> cloud;
    std::unique_ptr<LocalServiceSdks> serviceSdks;
    std::unique_ptr<Engine> engine;
    SeededRandom random;
    DumpSources dump;
    ScreenSetups screens;
    // What the screens reach outside themselves, provided on the engine for its scene.
    SceneServices sceneServices;
    std::unique_ptr<RunLongObjects> runLong;
    std::unique_ptr<AppContext> context;
    std::vector<PointerEvent> events;
    std::vector<Key> keys;
    // Empty until the first window frame; headless frames leave it so.
    std::optional<std::chrono::steady_clock::time_point> lastFrame;
    FramePacer pacer;
    // Taken when Parts is constructed, after the folder check, so the logged time to the first
    // frame leaves that check out.
    const std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    bool firstFrameDrawn = false;
    // The placement as the store is known to hold it: loaded before the window opens and replaced
    // after each successful save.
    std::optional<WindowPlacement> savedPlacement;
    std::chrono::steady_clock::time_point lastPlacementSave;
};

App::App(AppSettings value) : settings(std::move(value)) {}

// Defaulted here and not in the header because destroying the unique_ptr needs the complete Parts
// type.
App::~App() = default;

// Usable only once MakeServices has made the context; before that there is nothing to refer to.
AppContext& App::Context() {
    return *parts->context;
}

int App::Start(std::ostream& err) {
    // Checked before Parts exists, so a wrong folder fails with no store opened and no window
    // shown.
    if (const int status = CheckFolders(settings, err); status != ExitOk) {
        return status;
    }
    parts = std::make_unique<Parts>(settings);
    Parts& p = *parts;
    // The order is fixed by what each step uses: the services need the store and the backend, and
    // the content needs the context. After a failure the finished pieces stay in parts until App
    // is destroyed.
    for (const auto step :
         {&Parts::OpenStoreAndWindow, &Parts::MakeServices, &Parts::LoadContent}) {
        if (const int status = (p.*step)(err); status != ExitOk) {
            return status;
        }
    }
    p.StartScreens();
    return ExitOk;
}

// The store of preferences and saves, then the window or the headless canvas.
int App::Parts::OpenStoreAndWindow(std::ostream& err) {
    std::string error;
    // Opened before the window because the remembered placement is read from it.
    prefs = PreferenceStore::Open(settings.dataDir / "prefs.sqlite3", error);
    if (!prefs) {
        err << "letterpath: " << error << "\n";
        return ExitFailure;
    }

    if (settings.headless) {
        backend = settings.windowSize ? CreateHeadlessBackend(*settings.windowSize, &error)
                                      : CreateHeadlessBackend(&error);
    } else {
        // Kept in the member as well as passed to the window, so RememberWindow does not write
        // back a placement that has not changed.
        savedPlacement = LoadWindowPlacement(*prefs);
        backend = CreateWindowBackend("letterpath",
                                      WindowStart{savedPlacement, settings.windowSize,
                                                  WindowIconFile(ExecutablePath(nullptr)).string()},
                                      &error);
    }
    // Comes after the creation because SDL has picked its driver only by then. Dropping the
    // backend and setting the error leads into the common failure path below.
    if (backend && !settings.headless && !IsOnScreenVideo()) {
        backend.reset();
        error = "no display to open a window on";
    }
    if (!backend) {
        err << "letterpath: " << error << "\n";
        if (!settings.headless) {
            err << "letterpath: without a display, run headless: letterpath --headless --script "
                   "FILE\n";
        }
        return ExitFailure;
    }
    // Replaces the default pacer now that the screen's refresh time is known.
    pacer = FramePacer(backend->RefreshSeconds());
    return ExitOk;
}

// The device, engine and clock, and the outside services in start-up order, then the context
// every screen is handed.
int App::Parts::MakeServices(std::ostream& err) {
    const Vec2 screen = backend->ScreenSize();
    LocalDeviceSettings deviceSettings;
    deviceSettings.DataDir = settings.dataDir;
    deviceSettings.LanguageName = settings.deviceLanguage;
    deviceSettings.DeviceName = settings.deviceName;
    deviceSettings.OpenLinksOnPlatform = !settings.headless;
    deviceSettings.Screen = {static_cast<int>(screen.x), static_cast<int>(screen.y)};
    device = std::make_unique<LocalDevice>(deviceSettings);

    // A headless run gets a virtual wall clock that starts at the present time; a window run
    // follows the system's clock.
    engine = std::make_unique<Engine>(settings.headless
                                          ? WallClock::Virtual(std::chrono::system_clock::now())
                                          : WallClock::System());
    // Capturing this reference binds the lambdas below to the Engine object and not to the local
    // name, so they still work after this function returns. They hold until ~Parts resets the
    // engine.
    Engine& engine = *this->engine;
    const auto gameTime = [&engine] { return engine.Clock().time; };
    audio = settings.headless ? std::make_unique<RecordingAudio>(gameTime) : OpenSdlAudio(gameTime);
    ads = std::make_unique<SimulatedAdNetwork>(settings.dataDir, mainThread);
    // Cloud time stamps follow the game's wall clock, so `days N` moves them too (main thread).
    WallClockMs cloudClock = [&engine] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   engine.Wall().Now().time_since_epoch())
            .count();
    };
    // An address from the command line wins over the saved one; when both are empty, the record
    // stays in the local store.
    const std::string cloudUrl =
        settings.cloudUrl.empty() ? LoadCloudUrl(settings.dataDir) : settings.cloudUrl;
    if (cloudUrl.empty()) {
        cloud = std::make_unique<LocalCloud>(settings.dataDir, mainThread, cloudClock);
    } else {
        // A command-line address has already passed this test in ParseCommandLine, so only a saved
        // one can fail here, which is why the message names settings.json. It leaves the address
        // out, since that may hold a password.
        if (!IsCloudServerUrl(cloudUrl)) {
            err << "letterpath: " << (settings.dataDir / "settings.json").string()
                << ": \"CloudUrl\" needs an http or https address without a user or password\n";
            return ExitBadInput;
        }
        CouchCloudSettings cloudSettings;
        cloudSettings.Url = cloudUrl;
        cloudSettings.DataDir = settings.dataDir;
        cloudSettings.WallClock = cloudClock;
        cloud = std::make_unique<CouchCloud>(std::move(cloudSettings), mainThread);
        // The address may appear in the log because IsCloudServerUrl has refused one that carries
        // a user or password before the host.
        LogInfo("cloud record on the database server " + cloudUrl);
    }

    serviceSdks = std::make_unique<LocalServiceSdks>(settings.dataDir, mainThread);

    LayoutLibrary& layouts = LayoutLibrary::Instance();
    // The values are matched to AppContext's fields by position, so both lists must keep the same
    // order. The fields are mostly references, hence the services come first; runLong is not
    // listed and stays null until StartScreens.
    context = std::make_unique<AppContext>(
        AppContext{settings, engine, *backend, *prefs, random, *device, *ads, *audio, *cloud,
                   *serviceSdks, mainThread, layouts, dump, screens, sceneServices});
    // The engine gets the address of a struct that is still to be filled; StartScreens fills it in
    // place before the first screen loads.
    engine.Provide(&sceneServices);
    AppContext::instance = context.get();

    return ExitOk;
}

// Sprites, the screens' set-ups and every layout; bad content stops here, naming the file.
int App::Parts::LoadContent(std::ostream& err) {
    LayoutLibrary& layouts = context->layouts;
    // Sprites first: layouts name them and are checked against them when parsed.
    SpriteRegistry& sprites = SpriteRegistry::Instance();
    RegisterProceduralSprites(sprites, ImageLibrary::Instance());
    // The screens' controllers, and the sprites of their look.
    RegisterStartScreen(screens, sprites, ImageLibrary::Instance());
    RegisterGameScreen(screens);
    RegisterTopBar(screens);  // after the screens' own set-ups
    RegisterDailyReward(screens);
    RegisterThemePanelSprites();  // the theme panel's layout names them
    const std::filesystem::path spriteFolder = settings.contentDir / "sprites";
    std::error_code ec;
    // The sprite folder is optional: without it only the sprites registered in code are used.
    if (std::filesystem::is_directory(spriteFolder, ec)) {
        std::vector<std::string> spriteErrors;
        sprites.AddFolder(spriteFolder, ImageLibrary::Instance(), &spriteErrors);
        if (!spriteErrors.empty()) {
            // The whole list is printed before stopping, so several bad sprites can be mended
            // after one run.
            for (const std::string& line : spriteErrors) {
                err << "letterpath: " << line << "\n";
            }
            return ExitBadInput;
        }
    }
    layouts.SetFolder(settings.contentDir / "layouts");
    layouts.LoadAll();  // bad content stops here, naming the file and the node
    // Every screen and template the game copies from, so a missing one stops the start-up
    // instead of the first level end that needs it.
    for (const std::string_view name : {FirstScreen, "GameScene"}) {
        layouts.Get(name);
    }
    for (const std::string_view name :
         {LevelFinish::FinishTemplate, LevelFinish::GiftTemplate, LevelFinish::EffectTemplate,
          FreeGoldPanel::TemplateName, ExtraWordPanel::TemplateName,
          ExtraWordPanel::EntryTemplateName, SkinPanel::TemplateName, SkinPanel::TileTemplateName,
          HeadManager::DefaultCoinFlyTemplate}) {
        layouts.Template(name);
    }

    // Hands a screen's name and node tree to the set-ups registered above. The context is looked
    // up at each call, so it must exist as long as the hook does.
    layouts.SetScreenHook(
        [this](std::string_view name, Node& tree) { screens.Run(name, tree, *context); });
    engine->Screens().SetLoader(layouts.ScreenLoader());

    return ExitOk;
}

// The nodes that live across screens, the run-long managers, then the first screen.
void App::Parts::StartScreens() {
    Node& uiInput = engine->PersistentRoot().CreateChild("UiInput");
    uiInput.AddComponent<UiInput>();
    engine->PersistentRoot().CreateChild("SaveWatch").AddComponent<SaveWatch>(*prefs);
    if (!settings.headless) {
        engine->PersistentRoot().CreateChild("AdStandIn").AddComponent<AdStandIn>(*ads);
    }

    // The game's run-long managers, in start-up order, before the first screen that uses them.
    runLong = std::make_unique<RunLongObjects>(*context);
    context->runLong = runLong.get();
    runLong->FillSceneServices(sceneServices, *context);

    // LoadScreen leaves the change pending; ApplyPending carries it out now, so Start returns with
    // the first screen in place instead of leaving it to the first frame.
    engine->Screens().LoadScreen(FirstScreen);
    engine->Screens().ApplyPending(engine->ScreenRoot());
}

int App::Run(const std::string& script, std::ostream& out, std::ostream& err) {
    Parts& p = *parts;
    if (script.empty()) {
        // Without a script a headless run has no input that could end the loop, so it finishes
        // here; Start has by then loaded the content and the first screen.
        if (settings.headless) {
            return ExitOk;
        }
        while (p.Frame({})) {
        }
        return ExitOk;
    }

    // Declared outside the branch because input may point at it until the script has run; for "-"
    // it stays closed and input remains standard input.
    std::ifstream file;
    std::istream* input = &std::cin;
    if (script != "-") {
        file.open(script);
        if (!file) {
            err << "letterpath: " << script << ": cannot open the script\n";
            return ExitBadInput;
        }
        input = &file;
    }
    return RunScriptText(*input, out, err);
}

int App::RunScriptText(std::istream& script, std::ostream& out, std::ostream& err) {
    Parts& p = *parts;
    // The fields are filled by position. p appears as the FrameDriver through which the script
    // runs frames, presses keys and takes screenshots.
    ScriptTargets targets{*p.engine,           p,  p.dump, p.prefs.get(), p.ads.get(),
                          p.serviceSdks.get(), out};
    targets.cloud = p.cloud.get();
    targets.mainThread = &p.mainThread;
    ScriptRunner runner(targets);
    const ScriptResult result = runner.Run(script);
    if (!result.Ok()) {
        // Flushed first so that the script's own output comes before the error when both streams
        // end in the same place.
        out.flush();
        err << "letterpath: " << result.ErrorText() << "\n";
        // A failure to read or write gives 1, a fault in the script itself gives 2.
        return result.isIoFailure ? ExitFailure : ExitBadInput;
    }
    return ExitOk;
}

namespace {

// `letterpath --credits`: the credits page, then every notice and licence text it points to.
int PrintCredits(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
    try {
        // Written before the licence files are read, so if reading them fails, the page is already
        // on out and the reason follows on err.
        out << ReadCreditsPage(contentDir);
        for (const CreditsFile& file : ReadLicenceFiles(contentDir)) {
            out << "\n==== " << file.Name << " ====\n\n" << file.Text;
        }
    } catch (const ContentError& error) {
        err << "letterpath: " << error.what() << "\n";
        return ExitBadInput;
    }
    return ExitOk;
}

}  // namespace

AppSettings ResolveSettings(const CommandLineOptions& options, const char* argv0) {
    AppSettings settings;
    settings.headless = options.headless;
    // May stay empty when no default can be found; CheckFolders then refuses to start, while the
    // help text still prints a hint.
    settings.dataDir = options.dataDir.empty() ? DefaultDataDirectory() : options.dataDir;
    settings.contentDir = options.contentDir.empty()
                              ? DefaultContentDirectory(ExecutablePath(argv0))
                              : options.contentDir;
    if (options.seed) {
        settings.seed = *options.seed;
    } else {
        // Differs from run to run; RunLetterpath logs the value, so a run can be repeated by
        // giving it to --seed.
        settings.seed =
            static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    settings.buildLanguage = options.buildLanguage;
    settings.deviceLanguage = options.deviceLanguage;
    settings.deviceName = options.deviceName;
    settings.cloudUrl = options.cloudUrl;
    settings.windowSize = options.windowSize;
    return settings;
}

int RunLetterpath(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    const CommandLineResult parsed = ParseCommandLine(arguments);
    // Comes before the requests below, so "--help" next to an unknown option ends in an error.
    // Among the requests, version wins over help and help over credits.
    if (!parsed.Ok()) {
        err << "letterpath: " << parsed.error << "\n" << UsageText();
        return ExitBadInput;
    }
    if (parsed.options.version) {
        out << "letterpath " << BuildVersion() << "\n";
        return ExitOk;
    }

    // Resolved before the help is printed because the help shows the folders in effect. argc may
    // be 0, in which case there is no argv[0] to read.
    const AppSettings settings = ResolveSettings(parsed.options, argc > 0 ? argv[0] : nullptr);
    if (parsed.options.help) {
        out << UsageText() << "\ncontent folder: " << settings.contentDir.string()
            << "\ndata folder:    "
            << (settings.dataDir.empty() ? std::string("(none: set HOME or XDG_DATA_HOME)")
                                         : settings.dataDir.string())
            << "\n";
        return ExitOk;
    }
    if (parsed.options.credits) {
        return PrintCredits(settings.contentDir, out, err);
    }
    LogDebug("random seed " + std::to_string(settings.seed));
    try {
        // Lives inside the try block, so when something throws, App is torn down before a handler
        // writes the message.
        App app(settings);
        const int started = app.Start(err);
        if (started != ExitOk) {
            return started;
        }
        return app.Run(parsed.options.script, out, err);
    } catch (const LayoutError& error) {
        err << "letterpath: " << error.what() << "\n";
        return ExitBadInput;
    } catch (const ContentError& error) {
        err << "letterpath: " << error.what() << "\n";
        return ExitBadInput;
    } catch (const JsonError& error) {
        err << "letterpath: " << error.what() << "\n";
        // Handlers are tried from the top, so this one must stay last: placed earlier, it would
        // catch those types above that derive from std::exception and turn their status 2 into 1.
        return ExitBadInput;
    } catch (const std::exception& error) {
        err << "letterpath: error: " << error.what() << "\n";
        return ExitFailure;
    }
}

}  // namespace lp
