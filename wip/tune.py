# For a level and its script: the most kills (from the script's own down) at which the script's
# jittered trials (development seed, not the judging one) reach the act's share; prints the choice.
import re, shutil, subprocess, sys, os
n, data, script = int(sys.argv[1]), sys.argv[2], sys.argv[3]
need = 93 if n <= 16 else 89
work = '/tmp/acts_lv/tune%d' % n
if os.path.exists(work): shutil.rmtree(work)
shutil.copytree(data, work)
lines = open(work + '/levels').read().split('\n')
idx = 4 + n - 1
name, k0, t = lines[idx].split()
k0 = int(k0)
best = None
for k in range(k0, k0 - 9, -1):
    lines[idx] = '%s %d %s' % (name, k, t)
    open(work + '/levels', 'w').write('\n'.join(lines))
    out = subprocess.run(['/tmp/acts_lv/infamy-replay4', '--tolerance', work, str(n), script, '--seed', '77', '--trials', '200'], capture_output=True, text=True).stdout
    pct = int(re.search(r'\((\d+) %\)', out).group(1))
    won = subprocess.run(['/tmp/acts_lv/infamy-replay4', work, str(n), script], capture_output=True, text=True).stdout.split('\n')[0]
    ticks = int(re.search(r'after (\d+) ticks', won).group(1)) if 'won after' in won else -1
    print(n, 'kills', k, 'wins', pct, '%', 'ticks', ticks, flush=True)
    if pct >= need:
        best = (k, ticks, pct)
        break
print('CHOICE', n, best)
shutil.rmtree(work)
