import sys; sys.path.insert(0, '/tmp/acts_lv')
from mk import Map
out = sys.argv[1]
only = set(int(a) for a in sys.argv[2:])
def level(n, title, idea, seconds, build):
    if only and n not in only: return
    m = Map(44)
    global STRETCH
    STRETCH = True
    build(m)
    if n <= 16:
        # the second act's levels run on: more ground, another high road
        field(m, 30)
        high_road(m, 'TT', 2, True, 30)
        field(m, 20)
    elif n == 20:
        field(m, 30)
        walkers(m, 40, 3, 'T', 13)
        field(m, 20)
    m.write('%s/level%02d.txt' % (out, n), 'Level %d: %s' % (n, title), idea)
    print(n, title, 'targets', m.targets, 'width', m.w, 'course', m.w - m.start)

# Act 2: heights reached by a charged jump, old men only a higher floor reaches.
def high_road(m, trolls_up='TT', olds=2, child=False, n=30, under=True, pit=0):
    # a raised floor (row 12) with old men on ledges four rows above it
    start = m.x
    if under:
        m.ground(n + 20, [4, n + 14])
    else:
        m.ground(10, [4]); m.pit(pit); m.ground(n + 10 - pit, [n + 4 - pit])
    x = start + 12
    m.g  # raised floor
    m.floor(x, n, 12, 1)
    for i, k in enumerate(trolls_up):
        m.put(x + 6 + i * (n - 12) // max(1, len(trolls_up) - 1), 12, k)
    for i in range(olds):
        lx = x + 4 + i * (n - 10) // max(1, olds - 1)
        m.floor(lx, 8, 8, 1); m.put(lx + 4, 8, 'O')
    if child:
        cx = x + n // 2 - 4
        m.floor(cx, 8, 6, 1); m.put(cx + 4, 6, 'C')

STRETCH = False
def field(m, n, every=8, first=8):
    # every stretch of flat ground half as long again: more trolls to shoot on the way
    if STRETCH: n = 2 * n + 8
    m.ground(n, list(range(first, n - 4, every)))

def l9(m):
    field(m, 44, 8, 12)
    high_road(m, 'TT', 2)
    field(m, 30)
    high_road(m, 'TT', 2, True, 34)
    field(m, 30)
    high_road(m, 'T', 3, False, 36)
    field(m, 26)
level(9, 'The high road', 'A raised floor over the ground: run, jump onto it at speed, and the old men above it come into reach.', 34, l9)

def l10(m):
    field(m, 44, 8, 12)
    high_road(m, 'T', 2, False, 30, under=False, pit=14)
    field(m, 24)
    high_road(m, 'TT', 2, True, 34, under=False, pit=16)
    field(m, 24)
    high_road(m, 'TT', 3, False, 38, under=False, pit=18)
    field(m, 24)
level(10, 'Bridges', 'The raised floors span pits: take them at speed, or jump the pit below.', 34, l10)

def steps_up(m, n=24):
    # two raised floors one above the other: row 13 then row 10; old men above the upper
    m.ground(n * 2 + 20, [6, n * 2 + 12])
    x = m.x - (n * 2 + 20) + 10
    m.floor(x, n, 13, 1); m.put(x + n // 2, 13, 'T')
    m.floor(x + n - 4, n + 4, 10, 1); m.put(x + n + 6, 10, 'T')
    m.floor(x + n, 8, 6, 1); m.put(x + n + 4, 6, 'O')
    m.floor(x + n + 12, 8, 6, 1); m.put(x + n + 16, 6, 'O')
    m.floor(x + 4, 8, 9, 1); m.put(x + 8, 9, 'O')
def l11(m):
    field(m, 44, 8, 12)
    steps_up(m)
    field(m, 28)
    steps_up(m, 26)
    field(m, 28)
    steps_up(m, 28)
    field(m, 20)
level(11, 'Two storeys', 'A low step and a high one: climb them in two jumps to reach the old men on top.', 34, l11)

def l12(m):
    field(m, 44, 8, 12)
    high_road(m, 'TT', 2, True, 30)
    m.pit(12)
    field(m, 26)
    high_road(m, 'T', 2, False, 30, under=False, pit=18)
    m.pit(10)
    field(m, 26)
    high_road(m, 'TT', 2, True, 34, under=False, pit=14)
    field(m, 20)
level(12, 'Long way round', 'Pits between the raised floors: keep your speed for the jump after each.', 34, l12)

def l13(m):
    field(m, 44, 8, 12)
    steps_up(m, 24)
    m.pit(12)
    field(m, 24)
    high_road(m, 'TT', 3, True, 36, under=False, pit=16)
    field(m, 24)
    steps_up(m, 26)
    field(m, 20)
level(13, 'Scaffolds', 'High and low floors over the pits; the old men wait on the highest.', 34, l13)

def l14(m):
    field(m, 44, 8, 12)
    for i in range(4):
        high_road(m, 'TT' if i % 2 == 0 else 'T', 2, i % 2 == 1, 28 + 2 * i, under=(i == 0), pit=12)
        field(m, 18)
level(14, 'Viaduct', 'Raised floor after raised floor, each over a pit.', 36, l14)

def l15(m):
    field(m, 44, 8, 12)
    steps_up(m, 22)
    m.pit(10)
    high_road(m, 'TT', 2, True, 30, under=False, pit=16)
    m.pit(12)
    field(m, 22)
    steps_up(m, 26)
    m.pit(14)
    field(m, 24)
level(15, 'Rooftops', 'Step up, run the roofs, drop and climb again, with pits in between.', 36, l15)

def l16(m):
    field(m, 44, 8, 12)
    high_road(m, 'TT', 3, True, 34, under=False, pit=12)
    m.pit(9)
    steps_up(m, 24)
    m.pit(9)
    high_road(m, 'TT', 3, True, 36, under=False, pit=14)
    m.pit(9)
    steps_up(m, 28)
    field(m, 20)
level(16, 'The heights', 'Everything the act taught: raised floors, pits below them, and old men only the top floors reach.', 38, l16)

# Act 3: walkers on short ledges, chains of pits, recoil as a brake.
def walkers(m, n=40, ledges=3, kind='T', row=13):
    # short ledges with walkers that turn at their ends
    m.ground(n, [4, n - 6])
    x0 = m.x - n
    for i in range(ledges):
        lx = x0 + 6 + i * (n - 12) // max(1, ledges)
        m.floor(lx, 6, row, 1); m.put(lx + 2, row, kind)
def chain(m, pits=(10, 10, 10), islands=(12, 12), trolls=True):
    pits = tuple(min(p, 10) - 1 for p in pits)[:2]; islands = tuple(i + 4 for i in islands)[:1]
    for i, p in enumerate(pits):
        m.pit(p)
        if i < len(islands):
            n = islands[i]
            m.ground(n, [n // 2] if trolls else [])
            # a child above the island
            # out of a jump's reach: a ledge a jump lands on would drop you into the next pit
            m.floor(m.x - n + 1, 6, 9, 1); m.put(m.x - n + 3, 9, 'C')
def l17(m):
    field(m, 44, 8, 12)
    walkers(m, 40, 3, 'T', 13)
    field(m, 20)
    walkers(m, 44, 3, 'C', 10)
    chain(m, (10, 10), (14,))
    field(m, 24)
    walkers(m, 40, 3, 'T', 14)
    field(m, 20)
level(17, 'Turning walkers', 'Trolls and children pace short ledges and turn at their ends, back into your line of fire.', 34, l17)

def l18(m):
    field(m, 44, 8, 12)
    chain(m, (10, 10, 10), (12, 12))
    field(m, 24)
    chain(m, (11, 11, 11), (12, 12))
    field(m, 24)
    chain(m, (12, 12, 12), (12, 12))
    field(m, 20)
level(18, 'Ice floes', 'Chains of pits with islands between: land, shoot, and jump again.', 34, l18)

def l19(m):
    field(m, 44, 8, 12)
    chain(m, (10, 12), (8,))
    field(m, 20)
    chain(m, (10, 12, 12), (8, 8))
    field(m, 20)
    chain(m, (12, 12), (8,))
    field(m, 20)
level(19, 'The brake', 'Islands too short to land on at full speed: let the recoil of your shots slow you before each jump.', 34, l19)

def l20(m):
    field(m, 44, 8, 12)
    walkers(m, 40, 3, 'T', 13)
    chain(m, (10, 10), (12,))
    high_road(m, 'TT', 2, False, 30, under=True, pit=14)
    field(m, 20)
    walkers(m, 40, 3, 'C', 10)
    chain(m, (11, 11), (10,))
    field(m, 20)
level(20, 'Crossings', 'Walkers, pits and a raised floor in turn.', 36, l20)

def l21(m):
    field(m, 44, 8, 12)
    chain(m, (10, 10, 10, 10), (10, 12, 10))
    field(m, 22)
    walkers(m, 44, 4, 'T', 14)
    chain(m, (12, 12, 12), (10, 10))
    field(m, 20)
level(21, 'Long chain', 'Four pits in a row, then walkers, then three more.', 36, l21)

def l22(m):
    field(m, 44, 8, 12)
    steps_up(m, 24)
    chain(m, (10, 12), (9,))
    walkers(m, 40, 3, 'C', 10)
    high_road(m, 'TT', 3, True, 34, under=True, pit=16)
    chain(m, (12, 12), (9,))
    field(m, 20)
level(22, 'Switchbacks', 'Climb, brake, cross and climb again.', 38, l22)

def l23(m):
    field(m, 44, 8, 12)
    chain(m, (11, 11, 11), (10, 10))
    walkers(m, 40, 3, 'T', 13)
    high_road(m, 'TT', 2, True, 32, under=True, pit=16)
    chain(m, (12, 12, 12), (9, 9))
    walkers(m, 40, 3, 'C', 10)
    field(m, 20)
level(23, 'No rest', 'Pits, walkers and raised floors with no flat ground between.', 38, l23)

def l24(m):
    field(m, 44, 8, 12)
    high_road(m, 'TT', 3, True, 34, under=True, pit=16)
    chain(m, (10, 12, 12), (9, 10))
    walkers(m, 44, 3, 'T', 13)
    steps_up(m, 26)
    chain(m, (12, 12), (9,))
    walkers(m, 40, 3, 'C', 10)
    high_road(m, 'TT', 3, True, 36, under=True, pit=18)
    field(m, 20)
level(24, 'Infamy', 'The last level asks for all of it: charged jumps, the high old men, turning walkers, chains of pits and the brake.', 42, l24)
