// The 3D board with all 32 pieces: frames per second at every shadow level,
// with and without the board's reflection, and the triangles a frame
// draws. Run it pinned to two cores, as most players' software renderer
// runs:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 0,1 build/release/bench/scene/bench_scene
//
//   --board DIR    a 3D board (board.ini) and --pieces DIR a 3D piece set
//                  (pieces.ini); default: the first of each in
//                  res/ChessSets/3d, or a board and pieces made here
//   --frames N     frames per configuration (default 150)
//   --detail L     level of detail 0 high, 1 medium, 2 low (default 0)
//   --dump DIR     write each configuration's last frame as PNG
//   --full-screen  a window covering the screen, the frame scaled into it
//
// "cpu ms" is processor time a frame takes in all the program's threads
// (the renderer's included): on a busy machine the frame rate falls, the
// processor time much less.

#include "app/AppLog.h"
#include "app/FileSet.h"
#include "app/IniFile.h"
#include "bench/common/BenchWindow.h"
#include "display/DX8Vars.h"
#include "platform/GLDevice.h"
#include "platform/MessagePump.h"
#include "platform/PngWriter.h"
#include "platform/Time.h"
#include "platform/Window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a chess scene on the 3D device and times batches of frames drawn from it. The sets come
// from the command line, else from the game's data, else from meshes and pictures written to a
// scratch folder. Once the window and device are open, main times frames without a scene as a
// baseline; Build then loads hidden template meshes and places copies of them, and each pair of
// shadow level and reflection is measured on that one scene. CpuSeconds adds user and system time
// of the whole process, so only the difference between two calls says what a batch cost.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ---- pieces made here when no chess set is at hand -------------------------------------

// A turned piece: a profile of (radius, height) points swept round the y axis.
std::string Lathe(const std::vector<std::pair<float, float>> &profile, int segments)
{
    // Each string gathers one list of the text mesh: positions, normals, texture coordinates and
    // faces. They are joined only at the end, because a count must stand before its list.
    std::string v, n, t, f;
    int rows = int(profile.size());
    for (int r = 0; r < rows; ++r) {
        // The profile's slope gives the normal.
        auto [r0, y0] = profile[size_t(std::max(r - 1, 0))];
        // The neighbours are clamped at both ends, so the first and last rows take their slope
        // from one side only.
        auto [r1, y1] = profile[size_t(std::min(r + 1, rows - 1))];
        // The direction along the profile, turned by a quarter, is the normal. A wall going
        // straight up gives a positive nx and ny 0, so it points outward; a flat top running in
        // towards the axis gives a positive ny, so it points up. This needs profiles listed from
        // bottom to top.
        float nx = y1 - y0, ny = -(r1 - r0), length = std::hypot(nx, ny);
        // Equal neighbours have no slope; the normal then points straight up, and the division
        // below stays defined.
        if (length == 0)
            nx = 0, ny = 1, length = 1;
        nx /= length, ny /= length;
        // The loop includes s == segments, so the seam has two vertices in the same place, one
        // with texture coordinate 0 and one with 1. Without the second, the last strip would run
        // the whole texture backwards. A row therefore holds segments + 1 vertices, which the face
        // indexes rely on.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * std::numbers::pi_v<float> * float(s) / float(segments);
            char line[160];
            std::snprintf(line, sizeof line, "%g;%g;%g;,\n", profile[size_t(r)].first * std::cos(a),
                          profile[size_t(r)].second, profile[size_t(r)].first * std::sin(a));
            v += line;
            std::snprintf(line, sizeof line, "%g;%g;%g;,\n", nx * std::cos(a), ny, nx * std::sin(a));
            n += line;
            // The second coordinate goes by row number, not by height, and needs at least two
            // rows.
            std::snprintf(line, sizeof line, "%g;%g;,\n", float(s) / float(segments), float(r) / float(rows - 1));
            t += line;
        }
    }
    int faces = 0;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // a and b are neighbours in one row, c and d the vertices above them. With 12 segments
            // a row has 13 vertices, so r = 1, s = 2 gives a = 15, b = 16, c = 28, d = 29 and the
            // triangles 15,28,16 and 16,28,29.
            int a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
            char line[96];
            std::snprintf(line, sizeof line, "3;%d,%d,%d;,\n3;%d,%d,%d;,\n", a, c, b, b, c, d);
            f += line;
            faces += 2;
        }
    // Each list ends in a comma and a newline, so the second character from the end is the last
    // separator. It becomes the semicolon that closes the list. The string must not be empty.
    auto close = [](std::string &s) { s[s.size() - 2] = ';'; };
    close(v), close(n), close(t), close(f);
    // Positions, normals and texture coordinates have one entry per vertex, so they share this
    // count, and the normals can reuse the face list as it is. A profile of 12 points at 40
    // segments has 12 * 41 = 492 vertices and 2 * 11 * 40 = 880 triangles.
    int count = rows * (segments + 1);
    return "xof 0303txt 0032\nMesh {\n" + std::to_string(count) + ";\n" + v + std::to_string(faces) + ";\n" + f +
           "MeshNormals {\n" + std::to_string(count) + ";\n" + n + std::to_string(faces) + ";\n" + f +
           "}\nMeshTextureCoords {\n" + std::to_string(count) + ";\n" + t +
           "}\nMeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 30; 0.6;0.6;0.6;; 0;0;0;; "
           "TextureFilename { \"piece.png\"; } } }\n}\n";
}

// Writes an opaque square picture with a chequered pattern, making its folder first. The colours
// are 0xRRGGBB; with squares at 1 the whole picture takes the light colour.
void WritePicture(const fs::path &path, int size, uint32_t light, uint32_t dark, int squares)
{
    fs::create_directories(path.parent_path());
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division turns a pixel into a square number: at size 256 with 8 squares, x =
            // 40 is in column 1, and with y in row 0 the sum is odd, so the pixel is dark.
            bool isLight = ((x * squares / size) + (y * squares / size)) % 2 == 0;
            uint32_t c = isLight ? light : dark;
            uint8_t *p = &rgba[(size_t(y) * size + x) * 4];
            p[0] = uint8_t(c >> 16), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c), p[3] = 255;
        }
    platform::WritePng(path.string(), rgba, size, size);
}

// Writes a board and a piece set into one folder, which must already exist, so the returned path
// serves as either or both.
fs::path MakeSet(const fs::path &dir)
{
    const char *names[6] = {"Rook", "Knight", "Bishop", "Queen", "King", "Pawn"};
    // Radius and height of each piece's outline, bottom to top.
    std::vector<std::pair<float, float>> base = {{0, 0}, {15, 0}, {15, 4}, {12, 7}, {9, 10}};
    std::vector<std::vector<std::pair<float, float>>> shapes(6, base);
    float tops[6] = {46, 50, 58, 68, 76, 36};
    for (int i = 0; i < 6; ++i) {
        auto &s = shapes[size_t(i)];
        float h = tops[i];
        // The upper outline scales with the piece's height and continues from the shared base,
        // which ends at height 10. Even the pawn, at 36, starts this part at 16.2, so the outline
        // keeps rising. It ends at radius 0, which closes the top.
        s.insert(s.end(),
                 {{6, h * 0.45f}, {6.5f, h * 0.7f}, {11, h * 0.75f}, {8, h * 0.8f}, {9, h * 0.92f}, {5, h}, {0, h}});
    }
    std::ofstream ini(dir / "pieces.ini");
    ini << "[Pieces]\nLightSet=1\nPower=40\nSpecularMultiplier=1\n";
    for (int i = 0; i < 6; ++i) {
        for (auto [level, segments] : {std::pair{"hi", 40}, std::pair{"med", 20}, std::pair{"lo", 12}}) {
            std::string file = std::string(names[i]) + "_" + level + ".x";
            std::ofstream(dir / file) << Lathe(shapes[size_t(i)], segments);
        }
        // Black gets no medium entry because Build uses Black's high mesh for that level.
        ini << "Hi" << names[i] << "W=" << names[i] << "_hi.x\nMed" << names[i] << "W=" << names[i] << "_med.x\nLo"
            << names[i] << "W=" << names[i] << "_lo.x\nHi" << names[i] << "B=" << names[i] << "_hi.x\nLo" << names[i]
            << "B=" << names[i] << "_lo.x\n";
    }
    // Every made mesh names the same piece.png, so the two sides differ only by the picture in
    // their own subfolder.
    WritePicture(dir / "White" / "piece.png", 8, 0xE8DCC4, 0xE8DCC4, 1);
    WritePicture(dir / "Black" / "piece.png", 8, 0x3A2E28, 0x3A2E28, 1);
    WritePicture(dir / "squares.png", 256, 0xD8C9A8, 0x6B4F3A, 8);
    WritePicture(dir / "squares_r.png", 256, 0xD8C9A8, 0x6B4F3A, 8);
    std::ofstream(dir / "board.ini") << "[board]\nsquaresize=50\nboardsize=400\nreflection=0.3\nxoffs=0\nzoffs=0\n"
                                        "[BoardTexture]\nnormal=squares.png\nflipped=squares_r.png\n";
    return dir;
}

// ---- the board as the 3D board control builds it ------------------------------------------

struct Scene {
    int pieces = 0;
};

// Fills the device with the board and the starting position. It returns false with a message if an
// INI or a piece mesh does not load; the device may then hold part of the scene.
bool Build(CDX8Vars &device, const fs::path &boardSet, const fs::path &pieceSet, Scene *scene)
{
    CIniFile board, pieces;
    if (!board.Load(nullptr, (boardSet / "board.ini").c_str(), nullptr, 1) ||
        !pieces.Load(nullptr, (pieceSet / "pieces.ini").c_str(), nullptr, 1)) {
        std::fprintf(stderr, "bench_scene: no board.ini in %s or no pieces.ini in %s\n", boardSet.c_str(),
                     pieceSet.c_str());
        return false;
    }
    std::string folder = boardSet.string();
    float square = float(board.GetFloat("board", "squaresize", 50));
    // The offsets go to the surface, the model and the pieces alike, which keeps them aligned.
    float xo = float(board.GetFloat("board", "xoffs", 0)), zo = float(board.GetFloat("board", "zoffs", 0));
    device.CreateBoardSurface(float(board.GetFloat("board", "boardsize", 400)),
                              float(board.GetFloat("board", "reflection", 0.63)),
                              board.GetString("BoardTexture", "normal", ""),
                              board.GetString("BoardTexture", "flipped", ""), folder.c_str(), xo, zo);
    // A model is optional; the board made here names none and consists of the surface alone.
    if (const char *model = board.GetValue("board", "model")) {
        int frame = device.CreateObject();
        device.LoadObjectMesh(frame, model, folder.c_str(), nullptr, nullptr, 2, false, 0, 0, 1);
        device.SetObjectGroup(frame, 1);
        device.SetObjectPos(frame, xo, 0, zo);
    }
    folder = pieceSet.string();
    // The INI counts light sets from 1 and the device is given a number from 0, so LightSet=1
    // becomes 0.
    device.SetLightSet(pieces.GetInt("Pieces", "LightSet", 1) - 1);
    double power = pieces.GetFloat("Pieces", "Power", -1),
           specular = pieces.GetFloat("Pieces", "SpecularMultiplier", -1);
    // The order matters: these positions are also the index into the scale lists and the numbers
    // used in backRank, with the pawn as 5.
    const char *names[6] = {"Rook", "Knight", "Bishop", "Queen", "King", "Pawn"};
    int templates[2][6];
    for (int colour = 0; colour < 2; ++colour)
        for (int k = 0; k < 6; ++k) {
            std::string c = colour ? "B" : "W";
            std::string hi = pieces.GetString("Pieces", ("Hi" + std::string(names[k]) + c).c_str(), "");
            std::string med =
                colour ? hi : pieces.GetString("Pieces", ("Med" + std::string(names[k]) + "W").c_str(), "");
            std::string lo = pieces.GetString("Pieces", ("Lo" + std::string(names[k]) + c).c_str(), "");
            // A missing medium mesh falls back to the high one, and a missing low mesh to whatever
            // medium ended up as, so a set with only high meshes still loads.
            if (med.empty())
                med = hi;
            if (lo.empty())
                lo = med;
            int t = templates[colour][k] = device.CreateObject();
            double scale = pieces.GetFloatN("Pieces", colour ? "ScaleB" : "ScaleW", k, 1.0);
            if (device.LoadObjectMesh(t, hi.c_str(), folder.c_str(), med.c_str(), lo.c_str(), colour, true, power,
                                      specular, scale) != 0) {
                std::fprintf(stderr, "bench_scene: could not load %s\n", hi.c_str());
                return false;
            }
            // Templates are only a source for copies; left visible, they would be drawn along with
            // the 32 pieces.
            device.ShowObject(t, false);
        }
    // The starting position: rook, knight, bishop, queen, king, bishop,
    // knight, rook, and the pawns.
    const int backRank[8] = {0, 1, 2, 3, 4, 2, 1, 0};
    for (int colour = 0; colour < 2; ++colour)
        for (int file = 0; file < 8; ++file)
            for (int pawn = 0; pawn < 2; ++pawn) {
                // White stands on ranks 0 and 1, Black on 7 and 6, with the pawns on the inner
                // rank of each side.
                int rank = colour == 0 ? (pawn ? 1 : 0) : (pawn ? 6 : 7);
                int kind = pawn ? 5 : backRank[file];
                int o = device.CreateObject();
                device.CopyObjectMesh(o, templates[colour][kind], folder.c_str(), colour);
                // Subtracting 3.5 centres the board on the offsets: with squares of 50 and no
                // offset, file 0 lies at -175 and file 7 at 175.
                float x = xo + (float(file) - 3.5f) * square, z = zo + (float(rank) - 3.5f) * square;
                device.SetObjectPos(o, x, 0, z);
                // Knights and bishops start a quarter turn away from the other kinds, full turns
                // aside. The second term turns each piece by -0.3925 to 0.314 so the rows look
                // less uniform; it depends only on the square, so each run draws the same scene.
                // File 1 on rank 0 gives 7 * 0.0785 - 0.3925 = 0.157.
                float yaw = (kind == 1 || kind == 2 ? 7.85375f : 3.1415f) +
                            float((file * 7 + rank * 3) % 10) * 0.0785f - 0.3925f;
                // Black is turned half a turn further, so the two sides face each other.
                device.SetObjectRotation(o, 0, colour ? yaw + 3.1415f : yaw, 0);
                ++scene->pieces;
            }
    device.SetShadowLevel(device.ShadowLevel()); // volumes for the new meshes
    return true;
}

// The first set of the game's data holding this INI.
fs::path FirstSet(const char *ini)
{
    fs::path root = fs::path(VC_SOURCE_DIR) / "res" / "ChessSets" / "3d";
    for (const char *name : {"Wood", "Marble", "Modern", "Classic"})
        if (fs::exists(root / name / ini))
            return root / name;
    // The empty path tells main that no folder has this INI, and main then makes a set.
    return {};
}

} // namespace

int main(int argc, char **argv)
{
    int frames = 150, detail = 0;
    bool fullScreen = false;
    fs::path boardSet, pieceSet, dump;
    // An option that takes a value counts only when another argument follows it; anything else is
    // passed over without a message.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--full-screen")
            fullScreen = true;
        else if (i + 1 < argc && a == "--frames")
            frames = std::max(1, std::atoi(argv[++i]));
        else if (i + 1 < argc && a == "--detail")
            detail = std::atoi(argv[++i]);
        else if (i + 1 < argc && a == "--board")
            boardSet = argv[++i];
        else if (i + 1 < argc && a == "--pieces")
            pieceSet = argv[++i];
        else if (i + 1 < argc && a == "--dump")
            dump = argv[++i];
    }
    // The process number in the name keeps two runs at the same time out of each other's folder.
    fs::path scratch = fs::temp_directory_path() / ("vornal-bench-scene-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string log = (scratch / "log.txt").string();
    bench::Prepare(log, {}, false);
    if (boardSet.empty())
        boardSet = FirstSet("board.ini");
    if (pieceSet.empty())
        pieceSet = FirstSet("pieces.ini");
    if (boardSet.empty() || pieceSet.empty()) {
        // The made set fills only the missing half, so a board given on the command line can stand
        // with made pieces.
        fs::path made = MakeSet(scratch);
        if (boardSet.empty())
            boardSet = made;
        if (pieceSet.empty())
            pieceSet = made;
    }

    platform::MessagePump pump;
    platform::Window window(pump);
    CIniFile init3d;
    init3d.Load(nullptr, "Init3d.ini", (fs::path(VC_SOURCE_DIR) / "res").c_str(), 1);
    CFileSet files;
    int result = 0;
    {
        // The device lives in this inner block so that it is destroyed while the window still
        // exists and before the scratch folder is removed.
        CDX8Vars device;
        device.SetFileSet(&files);
        if (!bench::OpenDevice("bench_scene", window, device, &init3d, log, !fullScreen))
            return 1;
        device.SetShadowWatchdog(false);
        device.SetLevelOfDetail(detail);
        device.SetLightsInUse(2);
        device.ApplyLights();
        // One frame as the display hub draws it; the time of `count` of them.
        auto frame = [&] {
            // Waiting messages are taken off the queue and dropped, so they do not pile up during
            // a long run.
            platform::WindowMessage message;
            while (window.Pump().Peek(message, true)) {
            }
            device.CheckDevice();
            device.BeginFrame(0xff101018);
            device.Begin3DPass();
            device.DrawScene();
            device.Begin2DPass();
            device.EndFrame();
        };
        // Wall seconds of `count` frames, and processor seconds (every
        // thread of the process: the renderer's too) in *cpu.
        auto measure = [&](int count, double *cpu) {
            for (int i = 0; i < 5; ++i)
                frame(); // volumes and driver copies made
            double cpuStart = CpuSeconds();
            int64_t start = platform::PerformanceCounter();
            for (int i = 0; i < count; ++i)
                frame();
            *cpu = CpuSeconds() - cpuStart;
            return double(platform::PerformanceCounter() - start) / double(platform::PerformanceFrequency());
        };
        double emptyCpu = 0;
        // This has to come before Build, while the device has nothing to draw but the cleared
        // frame.
        double empty = measure(frames, &emptyCpu);
        Scene scene;
        if (!Build(device, boardSet, pieceSet, &scene)) {
            result = 1;
        } else {
            std::printf("scene: board %s, pieces %s, %d pieces, detail %d, %s, %s\n", boardSet.filename().c_str(),
                        pieceSet.filename().c_str(), scene.pieces, detail,
                        fullScreen ? "full screen" : "1024x768 window",
                        platform::ProbeAdapter().identifier.description.c_str());
            std::printf("frame without a scene (clear and present): %.2f ms, cpu %.2f ms\n", 1000 * empty / frames,
                        1000 * emptyCpu / frames);
            std::printf("%-9s %-11s %9s %11s %11s %11s\n", "shadows", "reflection", "frames/s", "ms/frame", "cpu ms",
                        "triangles");
            const char *names[4] = {"none", "simple", "volumes50", "volumes80"};
            for (int level = 0; level <= 3; ++level)
                for (bool reflection : {false, true}) {
                    device.SetShadowLevel(level);
                    device.SetReflections(reflection);
                    double cpu = 0;
                    double seconds = measure(frames, &cpu);
                    // The name comes from the level the device reports, not from the loop, so the
                    // row shows the level in force. A batch of 150 frames in 3 seconds prints as
                    // 50 frames/s and 20 ms.
                    std::printf("%-9s %-11s %9.1f %11.2f %11.2f %11d\n", names[device.ShadowLevel()],
                                reflection ? "on" : "off", frames / seconds, 1000 * seconds / frames,
                                1000 * cpu / frames, device.TrianglesDrawn());
                    // The picture is saved after the batch has been timed, so writing it does not
                    // count in the row.
                    if (!dump.empty()) {
                        fs::create_directories(dump);
                        std::string name =
                            std::string(names[device.ShadowLevel()]) + (reflection ? "_refl" : "") + ".png";
                        device.DumpBackBuffer((dump / name).string());
                    }
                }
        }
    }
    fs::remove_all(scratch);
    return result;
}
