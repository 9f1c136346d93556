# Builds map sources from a list of sections. Rows 0..17; the ground's top row is 16.
import sys, math
H = 18
GROUND = 16
class Map:
    def __init__(self, seconds):
        self.seconds = seconds
        behind = math.ceil(7 * 60 * (seconds + 1) / 32) + 4
        self.start = behind
        self.w = behind + 2000
        self.g = [['.'] * self.w for _ in range(H)]
        self.x = behind  # cursor: the next column of the course
        self.floor(0, behind + 1)
        self.g[GROUND - 1][behind] = 'S'
        self.targets = 0
    def floor(self, x0, n, row=GROUND, thick=2):
        for x in range(x0, x0 + n):
            for r in range(row, min(H, row + thick)):
                self.g[r][x] = '#'
    def put(self, x, row, kind):
        # a target standing on the floor at `row`
        assert self.g[row][x] == '#', (x, row, kind)
        self.g[row - 1][x] = kind
        self.targets += 1
    def ground(self, n, trolls=()):
        self.floor(self.x, n)
        for t in trolls:
            self.put(self.x + t, GROUND, 'T')
        self.x += n
    def pit(self, n):
        self.x += n
    def ledge(self, at, row, n, kinds=(), offs=None):
        # a platform `n` wide at absolute column self.x+at (at may be negative: over what was built)
        x0 = self.x + at
        self.floor(x0, n, row, 1)
        if offs is None:
            offs = [n // 2] if len(kinds) == 1 else [1 + i * (n - 2) // max(1, len(kinds) - 1) for i in range(len(kinds))]
        for k, o in zip(kinds, offs):
            self.put(x0 + o, row, k)
    def end(self):
        # the last floor stops at least nine columns before the map's last three
        self.w = self.x + 13
        self.g = [r[:self.w] for r in self.g]
    def write(self, path, title, idea):
        self.end()
        with open(path, 'w') as f:
            f.write('# %s\n# %s %d targets.\n' % (title, idea, self.targets))
            f.write("# Legend: '#' wall   'S' player start   'T' troll   'C' child   'O' old man\n")
            f.write("#         '.' empty. One character is one 32 x 32 cell; row 1 is the top.\n\n")
            for r in self.g:
                f.write(''.join(r) + '\n')
