// advtool: the adventure's rules from the command line.
//
//   advtool parse <script>               "0", or the error code and text; exit 1 on an error
//   advtool dump <script|saved.vcg>      the scenario as canonical text
//   advtool save <script|saved.vcg> <out.vcg>
//   advtool load <saved.vcg>             the load result, then the canonical text
//   advtool play <script|saved.vcg> <step>...
//   advtool validate <script> [--res DIR]   the parser, then the rules a chapter
//                                        must keep (Validate.h) and its map when it
//                                        names one (MapChecks.h); with the game's
//                                        data folder also its opponents and lessons
//   advtool validate --chapters DIR      every chapter of DIR\VornalChess.ini's [Chapters]
//   advtool validate ... --ladder FILE   also the road: its games' opponents rise
//                                        along it by the ladder figures of FILE
//                                        (docs/OPPONENTS.md)
//   advtool names <script>... [--shared FILE]   the names of people and places
//                                        in the scripts, one line for each
//                                        that stands in two of them and is not
//                                        in the shared list (ChapterNames.h)
//
// Steps of play, each printing one line:
//   enter <location>      the player walks there (EnterLocation)
//   accept | decline      the current location's challenge
//   judge <field=value>.. a progress record judged by the accepted challenge:
//                         finished, givenup, repetition, fifty, seconds, moves,
//                         points, colour (numbers), fen=<position>,
//                         move=<e2e4: played on the fen position>, answer=<n>
//   finish <0|1>          settles the accepted challenge
//   use <artifact>        one use of a held artifact
//   events                pending graphic events, played in index order
//   buy <n> | sell <n>    the store's single-item exchange of item n
//   score | stats | dump  raw and player score, the statistics report, the text
//   save <out.vcg>
//
// A file is read as a saved adventure when it begins with "ECCA", else as a script.

#include "app/AppLog.h"
#include "app/IniFile.h"
#include "app/StdioStream.h"
#include "chess/ChessNotate.h"
#include "chess/MoveGenerator.h"
#include "scenario/Artifact.h"
#include "scenario/BoardChallenges.h"
#include "scenario/ChallengeKinds.h"
#include "scenario/ChallengeProgress.h"
#include "scenario/Location.h"
#include "scenario/Scenario.h"
#include "scenario/ScenarioDump.h"
#include "scenario/ScenarioParser.h"
#include "tools/advtool/ChapterNames.h"
#include "tools/advtool/MapChecks.h"
#include "tools/advtool/Validate.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool IsSavedAdventure(char const *path)
{
    CStdioStream in;
    char tag[4] = {};
    return in.Open(path, "rb") && in.Read(tag, 1, 4) == 4 && std::memcmp(tag, "ECCA", 4) == 0;
}

// Reads a script or a saved adventure; prints the failure and returns null.
std::unique_ptr<ScenarioClass> Open(char const *path)
{
    auto scenario = std::make_unique<ScenarioClass>();
    CStdioStream stream;
    if (IsSavedAdventure(path)) {
        if (int code = scenario->LoadGame(stream, path)) {
            std::printf("load failed: %d\n", code);
            return nullptr;
        }
        return scenario;
    }
    ScenarioParserClass parser;
    if (int code = parser.Parse(scenario.get(), &stream, path)) {
        std::printf("%d %s\n", code, parser.GetErrorText());
        return nullptr;
    }
    return scenario;
}

int Save(ScenarioClass const &scenario, char const *path)
{
    CStdioStream stream;
    int code = scenario.SaveGame(stream, path);
    if (code)
        std::printf("save failed: %d\n", code);
    return code;
}

// The position after a coordinate move made on a FEN position; false when the move is not legal there.
bool PlayMove(ChessBoardClass &board, char const *text, ChessMoveClass &made)
{
    ChessMoveClass wanted;
    ChessNotateClass::ConvSimpleStringToMove(text, wanted);
    MoveListClass moves;
    MoveGeneratorClass generator;
    generator.Generate(board, board.GetColorToMove(), moves, 1, 1, 1, -1, 0);
    for (int i = 0; i < moves.GetNumMoves(); ++i) {
        ChessMoveClass *move = moves.GetExistingMove(i);
        if (move->MoveMatches(wanted, wanted.GetPiecePromotedTo() != 0)) {
            made = *move;
            board.MakeMove(made);
            return true;
        }
    }
    return false;
}

class Player {
public:
    explicit Player(ScenarioClass &scenario) : s_(scenario) {}

    // Runs the steps from argv; returns the exit code.
    int Run(std::vector<std::string> const &steps);

private:
    bool Step(std::vector<std::string> const &steps, size_t &i);
    int Judge(std::vector<std::string> const &steps, size_t &i);
    bool Trade(int item, int selling);

    ScenarioClass &s_;
};

int Player::Run(std::vector<std::string> const &steps)
{
    for (size_t i = 0; i < steps.size();)
        if (!Step(steps, i))
            return 1;
    return 0;
}

bool Player::Step(std::vector<std::string> const &steps, size_t &i)
{
    std::string const &step = steps[i++];
    auto argument = [&]() -> std::string { return i < steps.size() ? steps[i++] : std::string(); };
    if (step == "enter") {
        std::string name = argument();
        LocationClass *location = s_.FindLocation(name.c_str());
        std::printf("enter %s: %d\n", name.c_str(), location ? s_.EnterLocation(location->GetIndex()) : 0);
    } else if (step == "accept") {
        std::printf("accept: %d\n", s_.AcceptChallenge());
    } else if (step == "decline") {
        s_.DeclineChallenge();
        std::printf("decline\n");
    } else if (step == "judge") {
        std::printf("judge: %d\n", Judge(steps, i));
    } else if (step == "finish") {
        int success = std::atoi(argument().c_str());
        s_.FinishChallenge(success);
        std::printf("finish %d\n", success);
    } else if (step == "use") {
        std::string name = argument();
        ArtifactClass *artifact = s_.FindArtifact(name.c_str());
        std::printf("use %s: %d\n", name.c_str(), artifact ? s_.UseArtifact(artifact->GetIndex()) : 0);
    } else if (step == "events") {
        std::string names;
        while (char const *name = s_.PopPendingGraphicEvent())
            names += (names.empty() ? "" : ",") + std::string(name);
        std::printf("events: %s\n", names.c_str());
    } else if (step == "buy" || step == "sell") {
        int item = std::atoi(argument().c_str());
        std::printf("%s %d: %d\n", step.c_str(), item, Trade(item, step == "sell") ? 1 : 0);
    } else if (step == "score") {
        std::printf("score: raw %d, player %d\n", s_.GetRawScore(), s_.GetPlayerScore());
    } else if (step == "stats") {
        CLogFile log;
        log.SetDebuggerEcho(false);
        log.Open("/dev/stdout", 1);
        s_.WriteStatistics(log);
    } else if (step == "dump") {
        std::fputs(DumpScenario(s_).c_str(), stdout);
    } else if (step == "save") {
        return Save(s_, argument().c_str()) == 0;
    } else {
        std::fprintf(stderr, "advtool: unknown step '%s'\n", step.c_str());
        return false;
    }
    std::fflush(stdout);
    return true;
}

bool Player::Trade(int item, int selling)
{
    ChallengeClass *challenge = s_.GetLocationChallenge();
    if (!challenge || challenge->GetKind() != StoreChallengeKind)
        return false;
    auto *store = static_cast<StoreChallengeClass *>(challenge);
    ExchangeClass *exchange = store->FindSingleItemExchange(s_, item, selling);
    if (!exchange || !store->HasSingleItemExchange(s_, item, selling) || !exchange->CanBuy(s_))
        return false;
    exchange->Buy(s_);
    return true;
}

int Player::Judge(std::vector<std::string> const &steps, size_t &i)
{
    ChallengeProgressClass progress;
    ChallengeClass *challenge = s_.GetCurrentChallenge();
    for (; i < steps.size() && steps[i].find('=') != std::string::npos; ++i) {
        std::string key = steps[i].substr(0, steps[i].find('='));
        std::string value = steps[i].substr(steps[i].find('=') + 1);
        int number = std::atoi(value.c_str());
        if (key == "finished")
            progress.attempted = number;
        else if (key == "givenup")
            progress.abandoned = number;
        else if (key == "repetition")
            progress.repetition = number;
        else if (key == "fifty")
            progress.fiftyMoves = number;
        else if (key == "seconds")
            progress.timeUsed = number;
        else if (key == "moves")
            progress.moveCount = number;
        else if (key == "points")
            progress.score = number;
        else if (key == "colour")
            progress.playerColour = static_cast<unsigned char>(number);
        else if (key == "fen") {
            int error = 0;
            char const *at = nullptr;
            if (challenge && challenge->GetKind() == PuzzleChallengeKind)
                progress.board.SetChessBoardKind(ExtendedChessBoard);
            ChessNotateClass::ConvertForsytheStringToBoard(value.c_str(), progress.board, error, at);
        } else if (key == "move") {
            if (!PlayMove(progress.board, value.c_str(), progress.lastMove))
                std::fprintf(stderr, "advtool: %s is not legal here\n", value.c_str());
        } else if (key == "answer" && challenge && challenge->GetKind() == MultipleChoiceChallengeKind) {
            progress.chosenAnswer = static_cast<MultipleChoiceChallengeClass *>(challenge)->choices.Get(number);
        }
    }
    return challenge ? challenge->Evaluate(progress) : -1;
}

// Parses and checks one script; prints "<file>: ok" or one line per finding.
int ValidateFile(char const *path, ValidationData const &data)
{
    ScenarioClass scenario;
    CStdioStream stream;
    ScenarioParserClass parser;
    if (int code = parser.Parse(&scenario, &stream, path)) {
        std::printf("%s: parse: %d %s\n", path, code, parser.GetErrorText());
        return 1;
    }
    std::vector<ValidationFinding> findings;
    for (std::string const &cut : parser.Cuts())
        findings.push_back({"text", cut});
    for (ValidationFinding &finding : ValidateScenario(scenario, data))
        findings.push_back(std::move(finding));
    if (const char *map = scenario.GetMapFile(); map && *map) {
        std::string res = data.resFolder.empty() ? FindResFolder(path) : data.resFolder;
        if (res.empty())
            findings.push_back({"map", "no res folder (VornalChess.ini) above the script; name one with --res"});
        else
            for (std::string &problem : CheckMap(scenario, res))
                findings.push_back({"map", std::move(problem)});
    }
    for (ValidationFinding const &f : findings)
        std::printf("%s: %s: %s\n", path, f.rule.c_str(), f.text.c_str());
    if (findings.empty())
        std::printf("%s: ok\n", path);
    return findings.empty() ? 0 : 1;
}

int Validate(int argc, char **argv)
{
    ValidationData data;
    CIniFile app;
    std::vector<std::string> files;
    bool chapters = false;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--res" || arg == "--chapters") && i + 1 < argc) {
            data.resFolder = argv[++i];
            chapters = chapters || arg == "--chapters";
        } else if (arg == "--ladder" && i + 1 < argc) {
            const std::string path = argv[++i];
            std::ifstream in(path, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            data.ladder = ReadLadderFigures(text.str());
            if (data.ladder.empty()) {
                std::printf("validate: %s holds no ladder figures\n", path.c_str());
                return 2;
            }
        } else {
            files.push_back(arg);
        }
    }
    if (!data.resFolder.empty()) {
        // Read as the game reads it, its #include lines with it ([Chapters]
        // lives in an included file).
        if (!app.Load(nullptr, "VornalChess.ini", data.resFolder.c_str(), 1)) {
            std::printf("validate: cannot read %s/VornalChess.ini\n", data.resFolder.c_str());
            return 2;
        }
        data.appIni = &app;
    }
    if (chapters) {
        for (int n = 1; n <= 99; ++n) {
            char const *entry = app.GetValue("Chapters", std::to_string(n).c_str());
            if (entry && *entry)
                files.push_back(data.resFolder + "/" + entry);
        }
        if (files.empty()) {
            std::printf("validate: %s names no [Chapters]\n", data.resFolder.c_str());
            return 1;
        }
    }
    int failed = 0;
    for (std::string const &file : files)
        failed |= ValidateFile(file.c_str(), data);
    return failed;
}

int Names(int argc, char **argv)
{
    std::set<std::string> shared;
    std::map<std::string, std::set<std::string>> namesByChapter;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--shared" && i + 1 < argc) {
            std::ifstream list(argv[++i]);
            if (!list) {
                std::printf("names: cannot read %s\n", argv[i]);
                return 2;
            }
            shared = chapter_names::ReadShared(list);
            continue;
        }
        std::ifstream script(arg, std::ios::binary);
        if (!script) {
            std::printf("names: cannot read %s\n", arg.c_str());
            return 2;
        }
        std::set<std::string> &names = namesByChapter[arg];
        for (const std::string &text : chapter_names::Texts(script))
            for (const std::string &name : chapter_names::Names(text))
                names.insert(name);
    }
    const std::vector<chapter_names::Repeat> repeats = chapter_names::Repeats(namesByChapter, shared);
    for (const chapter_names::Repeat &repeat : repeats) {
        std::string where;
        for (const std::string &chapter : repeat.chapters)
            where += (where.empty() ? "" : ", ") + chapter;
        std::printf("%s: stands in %s\n", repeat.name.c_str(), where.c_str());
    }
    if (repeats.empty())
        std::printf("names: no name stands in two of %zu chapters\n", namesByChapter.size());
    return repeats.empty() ? 0 : 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: advtool parse|dump|load <file>\n"
                         "       advtool save <file> <out.vcg>\n"
                         "       advtool play <file> <step>...\n"
                         "       advtool validate <file>... [--res DIR] | --chapters DIR [--ladder FILE]\n"
                         "       advtool names <file>... [--shared FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return Usage();
    CAppLog::SetLogFileName("/dev/null");
    std::string command = argv[1];
    char const *path = argv[2];
    if (command == "validate")
        return Validate(argc, argv);
    if (command == "names")
        return Names(argc, argv);

    if (command == "parse") {
        ScenarioClass scenario;
        CStdioStream stream;
        ScenarioParserClass parser;
        int code = parser.Parse(&scenario, &stream, path);
        if (code)
            std::printf("%d %s\n", code, parser.GetErrorText());
        else
            std::printf("0\n");
        return code ? 1 : 0;
    }
    if (command == "load") {
        ScenarioClass scenario;
        CStdioStream stream;
        int code = scenario.LoadGame(stream, path);
        std::printf("%d\n", code);
        if (code)
            return 1;
        std::fputs(DumpScenario(scenario).c_str(), stdout);
        return 0;
    }
    std::unique_ptr<ScenarioClass> scenario = Open(path);
    if (!scenario)
        return 1;
    if (command == "dump") {
        std::fputs(DumpScenario(*scenario).c_str(), stdout);
        return 0;
    }
    if (command == "save")
        return argc == 4 && Save(*scenario, argv[3]) == 0 ? 0 : 1;
    if (command == "play")
        return Player(*scenario).Run(std::vector<std::string>(argv + 3, argv + argc));
    return Usage();
}
