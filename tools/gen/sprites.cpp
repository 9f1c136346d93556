// Figures: a figure source describes one character as a rig (pixel-art grids
// for the body, head and held item; limbs as outlined segments) and its
// animations as lists of poses. Every frame is drawn at design resolution,
// set down so that its lowest foot touches the bottom row, and enlarged
// `scale` times into a BMP with the feet at the middle of the bottom edge.
#include "gen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>

static const double PI = 3.14159265358979;

// The generator's own types, unseen outside this file: the game has an
// Animation and a Figure of its own, linked into the same programs.
namespace {

// The cell at column anchor_x, row anchor_y (counted from the top left) is the one that lands on
// the attachment point; DrawGrid lines the rest up around it.
struct Grid {
    int anchor_x = 0;
    int anchor_y = 0;
    std::vector<std::string> rows;
};

// Measured in design pixels. The three colours are palette letters: `front` and `back` fill the
// same bone on the near and the far side of the body, and `outline` serves both sides.
struct Bone {
    double length = 0;
    double width = 0;
    char front = 0;
    char back = 0;
    char outline = 0;
};

struct Point {
    double x = 0;
    double y = 0;
};

// One pose; angles in degrees from straight down, positive towards the way
// the figure faces. Hands given as points are reached by bending the elbow.
struct Pose {
    int tics = 0;
    // Indexed by side, FRONT or BACK. The first angle turns the upper bone and the second bends
    // the lower one relative to it: Leg subtracts the knee bend, Arm adds the elbow bend.
    double leg[2][2] = {{0, 0}, {0, 0}};
    double arm[2][2] = {{0, 0}, {0, 0}};
    // While this is set the arm angles of that side are ignored. Hand and item points are canvas
    // positions measured from the feet, not from the shoulder, so they stay put when the legs or
    // `lift` move the body.
    bool hand_at[2] = {false, false};
    Point hand[2];
    bool item_at = false;
    Point item;
    double lift = 0;
    // Maps a slot to the grid that stands in for it in this pose only; a slot without an entry
    // draws the grid of its own name.
    std::map<std::string, std::string> use;
    int line = 0;
};

struct Animation {
    std::string name;
    std::vector<Pose> poses;
};

struct Figure {
    std::string file;
    int scale = 3;
    int w = 0;
    int h = 0;
    std::map<char, int> palette;
    std::map<std::string, Grid> grids;
    std::map<std::string, Bone> bones;
    std::map<std::string, Point> joints;
    std::vector<Animation> animations;
};

enum { FRONT = 0, BACK = 1 };

static double Deg(const std::string& s, const std::string& file, int line) {
    return Number(s, -360, 360, file, line);
}

// Reads `frame TICS` followed by any number of parts in any order. Each part is a keyword with a
// fixed number of values, and a part given twice keeps its last values. The pose joins the
// animation opened last, so it is checked first that one exists.
static void ParseFrame(Figure& f, const std::vector<std::string>& t, int line) {
    if (f.animations.empty()) {
        Fail(f.file, line, "a frame belongs to an 'animation NAME.anim' line above it");
    }
    Pose p;
    p.line = line;
    if (t.size() < 2) {
        Fail(f.file, line, "a frame starts with its duration in animation ticks");
    }
    p.tics = Number(t[1], 0, 1000, f.file, line);
    // The last value sits at i + n, which must still be a valid index: with 5 tokens, a part at 2
    // that takes 2 values ends at 4 and passes, while with 4 tokens it fails.
    auto need = [&](size_t i, size_t n) {
        if (i + n >= t.size()) {
            Fail(f.file, line, "'" + t[i] + "' needs " + std::to_string(n) + " numbers");
        }
    };
    for (size_t i = 2; i < t.size();) {
        const std::string& k = t[i];
        // Worked out for every keyword but read only by the front_ and back_ branches; for the
        // others the value means nothing.
        int side = k.rfind("front_", 0) == 0 ? FRONT : BACK;
        if (k == "front_leg" || k == "back_leg") {
            need(i, 2);
            p.leg[side][0] = Deg(t[i + 1], f.file, line);
            p.leg[side][1] = Deg(t[i + 2], f.file, line);
            i += 3;
        } else if (k == "front_arm" || k == "back_arm") {
            need(i, 2);
            p.arm[side][0] = Deg(t[i + 1], f.file, line);
            p.arm[side][1] = Deg(t[i + 2], f.file, line);
            i += 3;
        } else if (k == "front_hand" || k == "back_hand") {
            need(i, 2);
            p.hand_at[side] = true;
            p.hand[side] = {double(Number(t[i + 1], -200, 200, f.file, line)),
                            double(Number(t[i + 2], -200, 200, f.file, line))};
            i += 3;
        } else if (k == "item") {
            need(i, 2);
            p.item_at = true;
            p.item = {double(Number(t[i + 1], -200, 200, f.file, line)),
                      double(Number(t[i + 2], -200, 200, f.file, line))};
            i += 3;
        } else if (k == "lift") {
            need(i, 1);
            p.lift = Number(t[i + 1], -50, 50, f.file, line);
            i += 2;
        } else if (k == "use") {
            need(i, 2);
            // The grid has to stand above the frame in the source, since only grids read so far
            // are known here. Slot can then count on finding the replacement.
            if (!f.grids.count(t[i + 2])) {
                Fail(f.file, line, "no grid called '" + t[i + 2] + "'");
            }
            p.use[t[i + 1]] = t[i + 2];
            i += 3;
        } else {
            // This branch does not advance `i`, so the loop depends on Fail not coming back.
            Fail(f.file, line,
                 "unknown pose part '" + k +
                     "' (front_leg, back_leg, front_arm, back_arm, front_hand, back_hand, item, "
                     "lift, use)");
        }
    }
    f.animations.back().poses.push_back(p);
}

// Reads the source once from top to bottom, so order matters: colours come before the grids and
// bones that use their letters, grids before frames that name them in `use`, and an animation
// before its frames. Bones and joints may come anywhere, because they are looked up only when
// drawing and are checked at the end.
static Figure LoadFigure(const std::string& file) {
    Figure f;
    f.file = file;
    std::vector<SourceLine> lines = ReadLines(file);
    for (size_t n = 0; n < lines.size(); n++) {
        const SourceLine& line = lines[n];
        // A comment is a '#' in the first column that stands alone or is followed by a space.
        // Blank lines go here too, before the first token is looked at.
        if (line.text.empty() || line.text.find_first_not_of(" \t") == std::string::npos ||
            (line.text[0] == '#' && (line.text.size() == 1 || line.text[1] == ' '))) {
            continue;
        }
        std::vector<std::string> t = Tokens(file, line);
        const std::string& k = t[0];
        int ln = line.number;
        if (k == "scale" && t.size() == 2) {
            f.scale = Number(t[1], 1, 8, file, ln);
        } else if (k == "canvas" && t.size() == 3) {
            f.w = Number(t[1], 2, 400, file, ln);
            f.h = Number(t[2], 2, 400, file, ln);
            if (f.w % 2 != 0) {
                Fail(file, ln, "the canvas width must be even so the feet sit on its middle");
            }
        } else if (k == "colour" && t.size() == 5) {
            // The dot is reserved because grids and the canvas use it for a transparent pixel.
            if (t[1].size() != 1 || t[1] == ".") {
                Fail(file, ln, "a colour is named by one letter other than '.'");
            }
            f.palette[t[1][0]] = ColourTokens(t, 2, file, ln);
        } else if (k == "grid" && t.size() == 4) {
            Grid g;
            g.anchor_x = Number(t[2], -200, 200, file, ln);
            g.anchor_y = Number(t[3], -200, 200, file, ln);
            // Moves the outer loop's own index through the rows. It stops on the `end` line, which
            // the outer n++ then steps over. That line must be exactly `end`, without indentation.
            for (n++; n < lines.size() && lines[n].text != "end"; n++) {
                std::string row = lines[n].text;
                // Leading spaces are dropped so that rows may be indented; empty columns on the
                // left therefore have to be written as dots. A blank line stays as an empty row
                // and still takes up height.
                size_t first = row.find_first_not_of(' ');
                row = first == std::string::npos ? "" : row.substr(first);
                for (char c : row) {
                    if (c != '.' && !f.palette.count(c)) {
                        Fail(file, lines[n].number,
                             std::string("the letter '") + c + "' is not in the colour legend");
                    }
                }
                g.rows.push_back(row);
            }
            if (n == lines.size()) {
                Fail(file, ln, "the grid has no 'end' line");
            }
            f.grids[t[1]] = g;
        } else if (k == "bone" && t.size() == 7) {
            Bone b;
            b.length = Number(t[2], 1, 200, file, ln);
            b.width = Number(t[3], 1, 50, file, ln);
            for (int i = 0; i < 3; i++) {
                // Checking the letters here, as for grid rows above, is what lets SaveFrame look
                // up every drawn letter with at().
                if (t[4 + i].size() != 1 || !f.palette.count(t[4 + i][0])) {
                    Fail(file, ln, "bone colours are letters of the colour legend");
                }
            }
            b.front = t[4][0];
            b.back = t[5][0];
            b.outline = t[6][0];
            f.bones[t[1]] = b;
        } else if (k == "joint" && t.size() == 4) {
            f.joints[t[1]] = {double(Number(t[2], -200, 200, file, ln)),
                              double(Number(t[3], -200, 200, file, ln))};
        } else if (k == "animation" && t.size() == 2) {
            f.animations.push_back({t[1], {}});
        } else if (k == "frame") {
            ParseFrame(f, t, ln);
        } else {
            Fail(file, ln, "unknown or incomplete line '" + k + "'");
        }
    }
    // Accepted widths start at 2, so zero can only mean that no canvas line was read.
    if (f.w == 0) {
        Fail(file, 0, "a figure needs 'canvas W H'");
    }
    // Leg, Arm and DrawPose fetch these with at(), which would throw without saying which source
    // file is at fault. The grids need no such check, because an empty slot is simply not drawn.
    const char* bones[] = {"thigh", "shin", "foot", "upper_arm", "forearm"};
    for (const char* b : bones) {
        if (!f.bones.count(b)) {
            Fail(file, 0, std::string("the bone '") + b + "' is missing");
        }
    }
    const char* joints[] = {"shoulder", "neck"};
    for (const char* j : joints) {
        if (!f.joints.count(j)) {
            Fail(file, 0, std::string("the joint '") + j + "' is missing");
        }
    }
    for (const Animation& a : f.animations) {
        if (a.poses.empty()) {
            Fail(file, 0, "the animation " + a.name + " has no frames");
        }
    }
    return f;
}

// The design canvas of one frame: palette letters, '.' transparent. Points are
// in design pixels with x to the right of the feet and y upwards.
struct Canvas {
    // With an even width the feet stand on the edge between two columns: at w = 32, feet_x is 16
    // and x runs from -16 to 15.
    int w, h, feet_x;
    std::vector<char> px;
    Canvas(int width, int height)
        : w(width), h(height), feet_x(width / 2), px(width * height, '.') {}
    // Turns y around, since rows are stored from the top: in a canvas 40 high, y = 0 goes to row
    // 39. Pixels beyond the edges are dropped, so the drawing functions need no clipping of their
    // own.
    void Put(int x, int y, char c) {
        int cx = feet_x + x, cy = h - 1 - y;
        if (cx >= 0 && cy >= 0 && cx < w && cy < h) {
            px[cy * w + cx] = c;
        }
    }
};

// Unit vector for an angle counted from straight down: 0 gives (0, -1) and 90 gives (1, 0), the
// way the figure faces.
static Point Dir(double degrees) {
    double r = degrees * PI / 180;
    return {std::sin(r), -std::cos(r)};
}

static Point Add(Point a, Point b, double k = 1) {
    return {a.x + k * b.x, a.y + k * b.y};
}

// Pixels whose centres lie within `radius` of the segment a-b.
static void Segment(Canvas& c, Point a, Point b, double radius, char colour) {
    // The box around the segment has a pixel to spare on every side; the distance test below
    // decides what is really drawn.
    int x0 = int(std::floor(std::min(a.x, b.x) - radius - 1)),
        x1 = int(std::ceil(std::max(a.x, b.x) + radius + 1));
    int y0 = int(std::floor(std::min(a.y, b.y) - radius - 1)),
        y1 = int(std::ceil(std::max(a.y, b.y) + radius + 1));
    double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; y++) {
        for (int x = x0; x <= x1; x++) {
            double px = x + 0.5, py = y + 0.5;
            // How far along the segment the nearest point lies. Clamping it to the ends gives
            // round caps, and a segment of no length becomes a disc instead of dividing by zero.
            // From (0, 5) to (10, 5) with radius 1.5, pixel (10, 5) has its centre 0.5 past the
            // end and 0.5 above, so it is drawn; pixel (11, 5) is 1.5 past the end and is not.
            double t =
                len2 > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / len2, 0.0, 1.0) : 0;
            double ex = px - (a.x + t * dx), ey = py - (a.y + t * dy);
            if (ex * ex + ey * ey <= radius * radius) {
                c.Put(x, y, colour);
            }
        }
    }
}

// A chain of bones drawn as one limb: all outlines first, so that joints show
// no seam, then the fills.
static void Limb(Canvas& c, const std::vector<Point>& points, const std::vector<const Bone*>& bones,
                 int side) {
    // `points` must hold one more entry than `bones`, as bone i runs from point i to point i + 1.
    // The outline's radius is one pixel larger than the fill's: a bone 4 wide is filled with
    // radius 2 over an outline of radius 3.
    for (size_t i = 0; i < bones.size(); i++) {
        Segment(c, points[i], points[i + 1], bones[i]->width / 2 + 1, bones[i]->outline);
    }
    for (size_t i = 0; i < bones.size(); i++) {
        Segment(c, points[i], points[i + 1], bones[i]->width / 2,
                side == FRONT ? bones[i]->front : bones[i]->back);
    }
}

static void DrawGrid(Canvas& c, const Grid& g, Point at) {
    // With the target at (3, 20) and the anchor at 4, 5, the grid starts at x = -1, y = 25, which
    // puts column 4 of row 5 exactly on (3, 20). Rows count downwards while y counts upwards,
    // hence the plus here and the minus in the loop.
    int left = int(std::lround(at.x)) - g.anchor_x;
    int top = int(std::lround(at.y)) + g.anchor_y;
    for (size_t r = 0; r < g.rows.size(); r++) {
        for (size_t k = 0; k < g.rows[r].size(); k++) {
            if (g.rows[r][k] != '.') {
                c.Put(left + int(k), top - int(r), g.rows[r][k]);
            }
        }
    }
}

// Leg points from the hip: knee, ankle, toe. The knee bends the shin back.
static std::vector<Point> Leg(const Figure& f, Point hip, const double angles[2]) {
    const Bone& thigh = f.bones.at("thigh");
    const Bone& shin = f.bones.at("shin");
    const Bone& foot = f.bones.at("foot");
    Point knee = Add(hip, Dir(angles[0]), thigh.length);
    // A thigh at 30 with a knee bend of 40 leaves the shin at -10, pointing slightly backwards.
    // The foot stays square to the shin, so it then points at 80, its toe a little down.
    double shin_angle = angles[0] - angles[1];
    Point ankle = Add(knee, Dir(shin_angle), shin.length);
    Point toe = Add(ankle, Dir(shin_angle + 90), foot.length);
    return {hip, knee, ankle, toe};
}

// Arm points from the shoulder, by angles or by reaching for a hand point
// with the elbow bent downwards.
static std::vector<Point> Arm(const Figure& f, Point shoulder, const Pose& p, int side) {
    double l1 = f.bones.at("upper_arm").length, l2 = f.bones.at("forearm").length;
    if (!p.hand_at[side]) {
        Point elbow = Add(shoulder, Dir(p.arm[side][0]), l1);
        return {shoulder, elbow, Add(elbow, Dir(p.arm[side][0] + p.arm[side][1]), l2)};
    }
    Point to = {p.hand[side].x - shoulder.x, p.hand[side].y - shoulder.y};
    // Kept just short of the full reach, so that a hand point too far away gives an almost
    // straight arm.
    double d = std::min(std::hypot(to.x, to.y), l1 + l2 - 0.01);
    double base = std::atan2(to.y, to.x);
    // The law of cosines gives the angle at the shoulder between the upper arm and the line to the
    // hand. Lengths 3 and 4 with the hand 5 straight ahead give a cosine of 18 / 30 = 0.6, about
    // 53 degrees, and an elbow at (1.8, -2.4) from the shoulder. The clamp keeps acos defined when
    // the hand is closer than the two lengths can fold.
    double bend = std::acos(std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0, 1.0));
    // Subtracting turns the elbow below the line for a hand in front of the shoulder.
    double a = base - bend;
    Point elbow = {shoulder.x + l1 * std::cos(a), shoulder.y + l1 * std::sin(a)};
    return {shoulder, elbow, p.hand[side]};
}

// Gives null when the figure has no such grid, which callers take as nothing to draw. The pointer
// leads into `f` and is good only as long as the figure is.
static const Grid* Slot(const Figure& f, const Pose& p, const std::string& slot) {
    auto used = p.use.find(slot);
    std::string name = used != p.use.end() ? used->second : slot;
    auto g = f.grids.find(name);
    return g == f.grids.end() ? nullptr : &g->second;
}

// Poses the legs around a hip at the origin, learns from them how high the hip must be, then
// places everything else relative to that hip and paints from back to front.
static Canvas DrawPose(const Figure& f, const Pose& p) {
    Canvas c(f.w, f.h);
    // Set the figure down: the lowest point of either foot rests on row 0.
    std::vector<Point> legs[2];
    double lowest = 1e9;
    for (int side = 0; side < 2; side++) {
        legs[side] = Leg(f, {0, 0}, p.leg[side]);
        // Starts at 1 to leave out the hip. The radius includes the outline pixel: a straight leg
        // of 10 + 10 with a shin 4 wide reaches down to -20 - 3 = -23, so the hip is set at 23.
        for (size_t i = 1; i < legs[side].size(); i++) {
            double r = (i == 3 ? f.bones.at("foot").width : f.bones.at("shin").width) / 2 + 1;
            lowest = std::min(lowest, legs[side][i].y - r);
        }
    }
    // `lift` is added after the feet have been set down, so a positive value takes the whole
    // figure off the ground.
    Point hip = {0, -lowest + p.lift};
    Point shoulder = Add(hip, f.joints.at("shoulder"));
    Point neck = Add(hip, f.joints.at("neck"));
    std::vector<const Bone*> leg_bones = {&f.bones.at("thigh"), &f.bones.at("shin"),
                                          &f.bones.at("foot")};
    std::vector<const Bone*> arm_bones = {&f.bones.at("upper_arm"), &f.bones.at("forearm")};
    std::vector<Point> arms[2];
    for (int side = 0; side < 2; side++) {
        for (Point& q : legs[side]) {
            q = Add(q, hip);
        }
        // The arms can only be posed now, because a hand point is measured from the feet and needs
        // the shoulder's final place.
        arms[side] = Arm(f, shoulder, p, side);
    }
    Point item_at = p.item_at ? p.item : arms[FRONT].back();
    // Later parts cover earlier ones, so this order is the depth order. The item goes before the
    // front arm, and the `hand` grid comes last so that it can close over what is held.
    Limb(c, arms[BACK], arm_bones, BACK);
    Limb(c, legs[BACK], leg_bones, BACK);
    if (const Grid* g = Slot(f, p, "body")) {
        DrawGrid(c, *g, hip);
    }
    Limb(c, legs[FRONT], leg_bones, FRONT);
    if (const Grid* g = Slot(f, p, "head")) {
        DrawGrid(c, *g, neck);
    }
    if (const Grid* g = Slot(f, p, "item")) {
        DrawGrid(c, *g, item_at);
    }
    Limb(c, arms[FRONT], arm_bones, FRONT);
    if (const Grid* g = Slot(f, p, "hand")) {
        DrawGrid(c, *g, arms[FRONT].back());
    }
    return c;
}

static void SaveFrame(const Figure& f, const Canvas& c, const std::string& path) {
    BITMAP* bmp = create_bitmap_ex(24, c.w * f.scale, c.h * f.scale);
    // Magenta is the colour Allegro treats as transparent in true-colour bitmaps, so dots become
    // see-through.
    clear_to_color(bmp, Colour(255, 0, 255));
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            char k = c.px[y * c.w + x];
            if (k != '.') {
                // rectfill includes both corners, hence the -1: at scale 3, pixel (2, 1) fills
                // columns 6 to 8 and rows 3 to 5.
                rectfill(bmp, x * f.scale, y * f.scale, x * f.scale + f.scale - 1,
                         y * f.scale + f.scale - 1, f.palette.at(k));
            }
        }
    }
    Save(path, bmp);
    destroy_bitmap(bmp);
}

static std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // may hold.
        c = char(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

// Writes one text file per animation, holding the number of frames and then an image name with its
// ticks on each line, next to the images themselves. Returns the animation names without the
// folder. All figures share `out`, so animation names must differ between figures, and by more
// than letter case, or images would replace each other.
std::vector<std::string> BuildSprites(const std::string& dir, const std::string& out) {
    std::vector<std::string> files;
    for (const std::string& n : FilesEndingIn(dir, ".txt", "sprites folder")) {
        files.push_back(dir + "/" + n);
    }
    std::vector<std::string> written;
    for (const std::string& file : files) {
        Figure f = LoadFigure(file);
        for (const Animation& a : f.animations) {
            // Only the image names are lowered: `Walk.anim` keeps its name and lists walk_0.bmp,
            // walk_1.bmp and so on. A name without a dot is used whole.
            std::string stem = a.name.substr(0, a.name.rfind('.'));
            std::ofstream anim(out + "/" + a.name);
            anim << a.poses.size() << "\n";
            for (size_t i = 0; i < a.poses.size(); i++) {
                std::string image = Lower(stem) + "_" + std::to_string(i) + ".bmp";
                SaveFrame(f, DrawPose(f, a.poses[i]), out + "/" + image);
                anim << image << " " << a.poses[i].tics << "\n";
            }
            if (!anim) {
                Fail(out + "/" + a.name, 0, "cannot write the animation file");
            }
            written.push_back(a.name);
        }
    }
    return written;
}
