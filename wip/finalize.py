# Puts the searched levels into the worktree: maps, list entries with time limits set from the
# scripts' times, the acts, and the scripts. Each level comes from the round that found it.
import math, re, shutil, sys
W = '/work/wt/acts/assets/levels'
L = '/tmp/acts_lv'
import json
# level: [map source folder, script folder, kills]
chosen = {int(k): v for k, v in json.load(open(L + '/chosen.json')).items()}
lst = open(W + '/levels.txt').read().rstrip('\n').split('\n')
lst = [l for l in lst if not re.match(r'(level(09|1\d|2\d)\.txt|# The (second|third) act)', l)]
while lst and lst[-1] == '':
    lst.pop()
total = 0
for n in range(9, 25):
    name = 'level%02d' % n
    src, mvdir, kills = chosen[n][:3]
    mv = open('%s/%s/%s.moves' % (L, mvdir, name)).read()
    ticks = chosen_ticks = int(re.search(r'won after (\d+) ticks', mv).group(1))
    if len(chosen[n]) > 3:
        ticks = chosen[n][3]
    secs = ticks / 60.0
    total += ticks
    # The second act leaves about 40 % of its time, the third about a third.
    share = 0.6 if n <= 16 else 0.67
    T = math.ceil(secs / share)
    shutil.copy('%s/%s/%s.txt' % (L, src, name), '%s/%s.txt' % (W, name))
    shutil.copy('%s/%s/%s.moves' % (L, mvdir, name), '%s/%s.moves' % (W, name))
    if n == 9:
        lst += ['', '# The second act: the canyon.']
    if n == 17:
        lst += ['', '# The third act: the peaks.']
    lst.append('%s.txt %9d %8d' % (name, kills, T))
    print(name, round(secs, 1), 's, limit', T)
print('acts 2 and 3:', round(total / 60.0, 1), 's')
open(W + '/levels.txt', 'w').write('\n'.join(lst) + '\n')
shutil.copy(L + '/src8/acts.txt', W + '/acts.txt')
