# Lays out the prologue comic panels (run by hand; the SVGs it writes are the source the build renders).
# Masks and the two explorers are copied in from their own SVGs so every panel renders on its own.
import os, re, math, random
ART = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
W, H = 1000, 760

def mask_def(n):
    s = open(os.path.join(ART, 'Game', f'Block{n}.svg')).read()
    s = re.sub(r'<!--.*?-->', '', s, flags=re.S)
    s = s.replace('id="mask"', f'id="b{n}-mask"')
    s = s.replace('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">',
                  f'<svg id="m{n}" width="120" height="120" viewBox="0 0 120 120" overflow="visible">')
    return s.strip()

def avatar_def(who):
    s = open(os.path.join(ART, 'UI', f'Avatar{who.capitalize()}.svg')).read()
    s = s.replace('av-', f'{who}-')
    defs = re.search(r'<defs>(.*?)</defs>', s, re.S).group(1)
    defs = re.sub(r'<clipPath.*?</clipPath>', '', defs, flags=re.S)
    defs = re.sub(r'<filter.*?</filter>', '', defs, flags=re.S)
    defs = re.sub(r'<radialGradient id="%s-sky".*?</radialGradient>' % who, '', defs, flags=re.S)
    body = re.search(r'<g clip-path="url\(#%s-clip\)">(.*?)\n    </g>\n    <path d="M36 70' % who, s, re.S).group(1)
    return defs + f'\n    <g id="{who}">{body}\n    </g>'

def mask(n, x, y, s=1.0, rot=0):
    return f'<use href="#m{n}" transform="translate({x} {y}) rotate({rot}) scale({s}) translate(-60 -60)"/>'

def frame(inner, title):
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">
  <!-- {title} -->
  <defs>
    <clipPath id="panel"><rect x="18" y="18" width="{W-36}" height="{H-36}" rx="26"/></clipPath>
    <radialGradient id="halo" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#fff6b0" stop-opacity="0.95"/>
      <stop offset="1" stop-color="#fff6b0" stop-opacity="0"/>
    </radialGradient>
    <path id="leaf" d="M0 0 C40 -70 170 -90 260 -20 C170 30 60 40 0 0Z"/>
    <path id="sparkle" d="M0 -20 L5 -5 L20 0 L5 5 L0 20 L-5 5 L-20 0 L-5 -5Z"/>
{inner[0]}
  </defs>
  <rect x="6" y="6" width="{W-12}" height="{H-12}" rx="34" fill="#fff8e8"/>
  <g clip-path="url(#panel)">
{inner[1]}
  </g>
  <rect x="18" y="18" width="{W-36}" height="{H-36}" rx="26" fill="none" stroke="#2a1608" stroke-width="8"/>
  <rect x="6" y="6" width="{W-12}" height="{H-12}" rx="34" fill="none" stroke="#2a1608" stroke-width="4"/>
</svg>
'''

def pyramid(cx, base, w0, w1, tiers, h, lit, shade, temple=True):
    th = h / tiers; out = []
    for i in range(tiers):
        w = w0 - (w0 - w1) * i / (tiers - 1); y = base - th * (i + 1); x = cx - w / 2
        out.append(f'<rect x="{x:.0f}" y="{y:.0f}" width="{w/2:.0f}" height="{th+1:.0f}" fill="{lit}"/>'
                   f'<rect x="{cx:.0f}" y="{y:.0f}" width="{w/2:.0f}" height="{th+1:.0f}" fill="{shade}"/>'
                   f'<rect x="{x:.0f}" y="{y+th-5:.0f}" width="{w:.0f}" height="5" fill="#000" opacity="0.2"/>')
    top = base - h
    sw = w1 * 0.3
    out.append(f'<path d="M{cx-sw} {base} L{cx-sw*0.7} {top} H{cx+sw*0.7} L{cx+sw} {base}Z" fill="{lit}" opacity="0.8"/>')
    out.append(f'<path d="M{cx-sw} {base} L{cx-sw*0.7} {top} M{cx+sw} {base} L{cx+sw*0.7} {top}" stroke="#000" stroke-opacity="0.3" stroke-width="4"/>')
    if temple:
        tw = w1 * 0.6
        out.append(f'<rect x="{cx-tw/2:.0f}" y="{top-tw*0.55:.0f}" width="{tw:.0f}" height="{tw*0.55:.0f}" fill="{lit}"/>'
                   f'<rect x="{cx:.0f}" y="{top-tw*0.55:.0f}" width="{tw/2:.0f}" height="{tw*0.55:.0f}" fill="{shade}"/>'
                   f'<rect x="{cx-tw*0.6:.0f}" y="{top-tw*0.62:.0f}" width="{tw*1.2:.0f}" height="{tw*0.12:.0f}" fill="{lit}"/>'
                   f'<path d="M{cx-tw*0.16:.0f} {top} V{top-tw*0.3:.0f} Q{cx} {top-tw*0.42:.0f} {cx+tw*0.16:.0f} {top-tw*0.3:.0f} V{top}Z" fill="#2a1608"/>')
    return "\n    ".join(out)

def jungle_band(y, color, seed, amp=40):
    rng = random.Random(seed); d = f"M0 {y}"
    x = 0
    while x < W:
        nx = x + rng.uniform(60, 120)
        d += f" Q{(x+nx)/2:.0f} {y - rng.uniform(amp*0.5, amp*1.5):.0f} {nx:.0f} {y}"
        x = nx
    d += f" V{H} H0Z"
    return f'<path d="{d}" fill="{color}"/>'

masks_defs = "\n".join(mask_def(n) for n in range(1, 7))

# 1. The city of masks: the great pyramid at sunset, the six masks shining above its shrine.
p1 = (f'''    <linearGradient id="sky1" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5a3a9a"/><stop offset="0.45" stop-color="#f07a5a"/><stop offset="0.8" stop-color="#ffd27a"/>
    </linearGradient>
{masks_defs}''', f'''    <rect width="{W}" height="{H}" fill="url(#sky1)"/>
    <circle cx="500" cy="470" r="150" fill="#fff2b0" opacity="0.9"/>
    <circle cx="500" cy="250" r="260" fill="url(#halo)"/>
    {jungle_band(560, '#7a6aa0', 1, 30)}
    {pyramid(500, 640, 760, 250, 7, 330, '#f0c08a', '#b8805a')}
    {jungle_band(650, '#2a5a3a', 2, 50)}
    {jungle_band(700, '#1a3a26', 3, 40)}
    <g>
      {mask(1, 300, 200, 0.85, -10)}{mask(2, 380, 130, 0.85, -5)}{mask(3, 460, 95, 0.85)}
      {mask(4, 540, 95, 0.85)}{mask(5, 620, 130, 0.85, 5)}{mask(6, 700, 200, 0.85, 10)}
    </g>
    <g fill="#fff"><use href="#sparkle" transform="translate(250 120) scale(0.8)"/><use href="#sparkle" transform="translate(760 110)"/><use href="#sparkle" transform="translate(500 40) scale(0.6)"/></g>
    <g fill="#1a3a26"><use href="#leaf" transform="translate(-30 760) rotate(-50) scale(1.1)"/><use href="#leaf" transform="translate(1030 760) rotate(230) scale(1.1)"/></g>''')

# 2. The storm: lightning strikes the pyramid and the masks are flung into the jungle.
streaks = "".join(f'<path d="M{x1} {y1} Q{(x1+x2)/2} {min(y1,y2)-60} {x2} {y2}" fill="none" stroke="#fff" stroke-opacity="0.6" stroke-width="6" stroke-dasharray="18 14" stroke-linecap="round"/>'
                  for x1, y1, x2, y2 in [(500, 330, 160, 170), (500, 330, 290, 90), (500, 330, 720, 90), (500, 330, 860, 200), (500, 330, 140, 420), (500, 330, 880, 430)])
p2 = (f'''    <linearGradient id="sky2" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#1a1a3a"/><stop offset="1" stop-color="#4a3a7a"/>
    </linearGradient>
{masks_defs}''', f'''    <rect width="{W}" height="{H}" fill="url(#sky2)"/>
    <g fill="#2a2a4a"><ellipse cx="200" cy="90" rx="240" ry="70"/><ellipse cx="760" cy="70" rx="280" ry="80"/><ellipse cx="500" cy="40" rx="200" ry="60"/></g>
    <path d="M560 0 L500 140 L540 150 L470 330 L600 120 L556 112 L610 0Z" fill="#fff6a0" stroke="#ffd23a" stroke-width="6" stroke-linejoin="round"/>
    <circle cx="480" cy="330" r="120" fill="url(#halo)"/>
    {jungle_band(560, '#2a2a5a', 4, 30)}
    {pyramid(500, 660, 760, 250, 7, 320, '#8a7aa0', '#5a4a7a')}
    {streaks}
    {mask(1, 160, 170, 0.8, -35)}{mask(2, 290, 90, 0.7, -20)}{mask(3, 720, 90, 0.7, 25)}
    {mask(4, 860, 200, 0.8, 40)}{mask(5, 140, 420, 0.75, -60)}{mask(6, 880, 430, 0.75, 60)}
    {jungle_band(670, '#1a2a2a', 5, 60)}
    <g fill="none" stroke="#c8d8ff" stroke-width="5" stroke-linecap="round" opacity="0.7">
      <path d="M40 520 q60 -20 120 0 t120 0"/><path d="M700 560 q60 -20 120 0 t120 0"/><path d="M80 620 q50 -16 100 0"/>
    </g>
    <g fill="#2a5a3a"><use href="#leaf" transform="translate(60 300) rotate(-20) scale(0.35)"/><use href="#leaf" transform="translate(880 320) rotate(200) scale(0.3)"/><use href="#leaf" transform="translate(820 520) rotate(160) scale(0.3)"/></g>''')

# 3. The find: the two explorers come upon a jade mask glowing on the jungle road.
p3 = (f'''    <linearGradient id="sky3" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8ad8f0"/><stop offset="1" stop-color="#dff6d0"/>
    </linearGradient>
    <linearGradient id="road3" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f0d49a"/><stop offset="1" stop-color="#d0a264"/>
    </linearGradient>
{mask_def(2)}
    {avatar_def('girl')}
    {avatar_def('boy')}''', f'''    <rect width="{W}" height="{H}" fill="url(#sky3)"/>
    {jungle_band(300, '#4fa878', 6, 60)}
    {jungle_band(380, '#2f8a4a', 7, 50)}
    <path d="M0 {H} V470 Q500 400 1000 470 V{H}Z" fill="#6cbc52"/>
    <path d="M360 {H} Q440 560 470 420 H560 Q600 560 700 {H}Z" fill="url(#road3)"/>
    <circle cx="520" cy="520" r="150" fill="url(#halo)"/>
    {mask(2, 520, 520, 1.2, -12)}
    <g fill="#fff"><use href="#sparkle" transform="translate(430 440)"/><use href="#sparkle" transform="translate(610 460) scale(0.7)"/><use href="#sparkle" transform="translate(580 600) scale(0.5)"/></g>
    <use href="#girl" transform="translate(-10 420) scale(1.7)"/>
    <use href="#boy" transform="translate(680 420) scale(1.7)"/>
    <g>
      <path d="M160 250 Q160 170 260 170 Q360 170 360 250 Q360 330 260 330 L230 370 L236 326 Q160 316 160 250Z" fill="#fff" stroke="#2a1608" stroke-width="6"/>
      <path d="M252 206 H270 L266 268 H256Z" fill="#e8402e"/><circle cx="261" cy="292" r="11" fill="#e8402e"/>
    </g>
    <g fill="#1e6a34"><use href="#leaf" transform="translate(-20 60) rotate(30) scale(0.9)"/><use href="#leaf" transform="translate(1020 60) rotate(150) scale(0.9)"/></g>''')

# 4. The quest: the sun mask asks the explorers to bring the masks home; the road leads to the pyramid.
bubble_masks = "".join(mask(n, 530 + ((n - 1) % 3) * 100, 150 + ((n - 1) // 3) * 100, 0.7) for n in (1, 2, 3, 4, 6, 5))
p4 = (f'''    <linearGradient id="sky4" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#3fb4e8"/><stop offset="1" stop-color="#ffe6a8"/>
    </linearGradient>
    <linearGradient id="road4" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f0d49a"/><stop offset="1" stop-color="#d0a264"/>
    </linearGradient>
{masks_defs}
    {avatar_def('girl')}
    {avatar_def('boy')}''', f'''    <rect width="{W}" height="{H}" fill="url(#sky4)"/>
    {pyramid(250, 380, 300, 110, 5, 140, '#f0d09a', '#c8985e')}
    {jungle_band(380, '#4fa878', 8, 40)}
    {jungle_band(440, '#2f8a4a', 9, 40)}
    <path d="M0 {H} V500 Q500 450 1000 500 V{H}Z" fill="#6cbc52"/>
    <path d="M380 {H} Q200 560 250 380 H262 Q300 560 640 {H}Z" fill="url(#road4)"/>
    <circle cx="220" cy="250" r="130" fill="url(#halo)"/>
    {mask(5, 230, 250, 1.3, -6)}
    <path d="M440 120 Q440 60 520 60 H840 Q920 60 920 120 V300 Q920 360 840 360 H540 L470 410 L490 350 Q440 340 440 300Z" fill="#fff" stroke="#2a1608" stroke-width="6"/>
    {bubble_masks}
    <use href="#girl" transform="translate(400 430) scale(1.6)"/>
    <use href="#boy" transform="translate(680 430) scale(1.6)"/>
    <g fill="#fff"><use href="#sparkle" transform="translate(120 160)"/><use href="#sparkle" transform="translate(340 330) scale(0.6)"/></g>''')

for i, p in enumerate((p1, p2, p3, p4), 1):
    titles = {1: 'Prologue1: the city of masks: the great pyramid at sunset, the six masks shining above its shrine.',
              2: 'Prologue2: the storm: lightning strikes the pyramid and flings the masks into the jungle.',
              3: 'Prologue3: the find: the two explorers come upon a jade mask glowing on the jungle road.',
              4: 'Prologue4: the quest: the sun mask asks the explorers to bring the masks home to the pyramid.'}
    open(os.path.join(ART, 'Comics', f'Prologue{i}.svg'), 'w').write(frame(p, titles[i]))

# ---- The six level comics: three panels each, in the prologue's frame and style. ----

def sparkles(points):
    return '<g fill="#fff">' + "".join(f'<use href="#sparkle" transform="translate({x} {y}) scale({s})"/>' for x, y, s in points) + '</g>'

def leaves(color, items):
    return f'<g fill="{color}">' + "".join(f'<use href="#leaf" transform="translate({x} {y}) rotate({r}) scale({s})"/>' for x, y, r, s in items) + '</g>'

def bubble(x, y, w, h, tail_x, tail_y, inner=''):
    # A speech bubble with a tail pointing at (tail_x, tail_y).
    r = 50
    bx = max(x + r + 20, min(x + w - r - 60, tail_x - 20))
    by = y + h
    d = (f'M{x+r} {y} H{x+w-r} Q{x+w} {y} {x+w} {y+r} V{y+h-r} Q{x+w} {y+h} {x+w-r} {y+h} H{bx+40} '
         f'L{tail_x} {tail_y} L{bx} {by} H{x+r} Q{x} {y+h} {x} {y+h-r} V{y+r} Q{x} {y} {x+r} {y}Z')
    return f'<path d="{d}" fill="#fff" stroke="#2a1608" stroke-width="6" stroke-linejoin="round"/>{inner}'

def exclaim(cx, cy, color='#e8402e'):
    return f'<path d="M{cx-9} {cy-46} H{cx+9} L{cx+5} {cy+16} H{cx-5}Z" fill="{color}"/><circle cx="{cx}" cy="{cy+36}" r="11" fill="{color}"/>'

def heart(cx, cy, s, color='#f04a86'):
    return (f'<path transform="translate({cx} {cy}) scale({s})" d="M0 18 C-30 -4 -22 -30 0 -16 C22 -30 30 -4 0 18Z" '
            f'fill="{color}" stroke="#2a1608" stroke-width="4"/>')

def glow(cx, cy, r):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#halo)"/>'

def rays(cx, cy, n, r0, r1, color, opacity, width=0.12, start=0):
    out = []
    for k in range(n):
        a = start + 2 * math.pi * k / n
        a0, a1 = a - width, a + width
        out.append(f'M{cx + r0*math.cos(a):.0f} {cy + r0*math.sin(a):.0f} L{cx + r1*math.cos(a0):.0f} {cy + r1*math.sin(a0):.0f} '
                   f'L{cx + r1*math.cos(a1):.0f} {cy + r1*math.sin(a1):.0f}Z')
    return f'<path d="{" ".join(out)}" fill="{color}" opacity="{opacity}"/>'

def stone_wall(x, y, w, h, base, dark, seed):
    # A wall of carved blocks in running bond.
    rng = random.Random(seed); out = [f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{base}"/>']
    row_h = 46; row = 0; yy = y
    while yy < y + h:
        xx = x - (40 if row % 2 else 0)
        while xx < x + w:
            bw = rng.choice((90, 110, 130))
            out.append(f'<rect x="{xx+3}" y="{yy+3}" width="{bw-6}" height="{row_h-6}" rx="5" fill="{dark}" opacity="{rng.uniform(0.08, 0.22):.2f}"/>')
            xx += bw
        yy += row_h; row += 1
    return "".join(out)

def torch(x, y, s=1.0):
    return (f'<g transform="translate({x} {y}) scale({s})">'
            f'<circle cx="0" cy="-40" r="70" fill="url(#fire)"/>'
            f'<path d="M-10 0 H10 L6 70 H-6Z" fill="#6a3a1a" stroke="#2a1608" stroke-width="4"/>'
            f'<path d="M0 -62 C22 -36 20 -10 0 0 C-20 -10 -22 -36 0 -62Z" fill="#ff9a2a" stroke="#c8401a" stroke-width="3"/>'
            f'<path d="M0 -40 C10 -26 9 -12 0 -6 C-9 -12 -10 -26 0 -40Z" fill="#fff0a0"/></g>')

def bat(x, y, s=1.0, rot=0):
    return (f'<path transform="translate({x} {y}) rotate({rot}) scale({s})" d="M0 0 Q-14 -14 -30 -10 Q-40 -20 -56 -14 Q-46 -4 -50 8 '
            f'Q-36 2 -26 10 Q-14 4 0 12 Q14 4 26 10 Q36 2 50 8 Q46 -4 56 -14 Q40 -20 30 -10 Q14 -14 0 0Z" fill="#6a5a7a" stroke="#1a0e1a" stroke-width="3"/>')

def quetzal(x, y, s=1.0, rot=0):
    # The quetzal: green body, red breast, a long tail streaming behind, wings up.
    return (f'<g transform="translate({x} {y}) rotate({rot}) scale({s})">'
            f'<path d="M-20 10 C-120 40 -220 30 -300 70 C-220 10 -130 0 -30 -6Z" fill="#1f9a5a" stroke="#0e4a2a" stroke-width="5"/>'
            f'<path d="M-20 16 C-110 60 -190 70 -260 110 C-190 40 -110 20 -30 4Z" fill="#3cb870" stroke="#0e4a2a" stroke-width="5"/>'
            f'<path d="M-10 -10 C-40 -120 40 -150 70 -130 C30 -100 30 -60 20 -10Z" fill="#2fae66" stroke="#0e4a2a" stroke-width="5"/>'
            f'<ellipse cx="10" cy="0" rx="56" ry="36" fill="#2fae66" stroke="#0e4a2a" stroke-width="5"/>'
            f'<path d="M-10 20 Q20 44 52 18 Q40 4 10 8Z" fill="#e8402e"/>'
            f'<circle cx="58" cy="-22" r="30" fill="#3cc878" stroke="#0e4a2a" stroke-width="5"/>'
            f'<path d="M48 -50 Q60 -74 74 -50Z" fill="#3cc878" stroke="#0e4a2a" stroke-width="4"/>'
            f'<path d="M84 -26 L106 -18 L84 -12Z" fill="#ffd23a" stroke="#8a5a10" stroke-width="3"/>'
            f'<circle cx="66" cy="-26" r="7" fill="#1a0a04"/><circle cx="68" cy="-28" r="2.5" fill="#fff"/></g>')

def fish(x, y, s, color, flip=False):
    sx = -s if flip else s
    return (f'<g transform="translate({x} {y}) scale({sx} {s})"><path d="M-40 0 Q-10 -26 30 0 Q-10 26 -40 0Z M-40 0 L-62 -16 V16Z" '
            f'fill="{color}" stroke="#0a3a4a" stroke-width="4" stroke-linejoin="round"/><circle cx="14" cy="-4" r="4" fill="#0a2030"/></g>')

def bubbles(points):
    return '<g fill="#e8fbff" fill-opacity="0.35" stroke="#e8fbff" stroke-width="3">' + "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in points) + '</g>'

def stars_field(seed, n, ymax):
    rng = random.Random(seed)
    return '<g fill="#fff8d0">' + "".join(
        f'<circle cx="{rng.uniform(30, W-30):.0f}" cy="{rng.uniform(30, ymax):.0f}" r="{rng.choice((2, 2.5, 3, 4)):.1f}" opacity="{rng.uniform(0.5, 1):.2f}"/>'
        for _ in range(n)) + '</g>'

def confetti(seed, n):
    rng = random.Random(seed); colors = ['#2f86ea', '#34d488', '#ec7632', '#a85ae8', '#f04a86', '#ffd23a']
    return "".join(f'<rect x="{rng.uniform(40, W-40):.0f}" y="{rng.uniform(40, 420):.0f}" width="14" height="26" rx="3" fill="{rng.choice(colors)}" '
                   f'transform="rotate({rng.uniform(-60, 60):.0f} {0} {0})" opacity="0.95"/>'.replace('rotate(', 'rotate(').replace(' 0 0)', ')')
                   for _ in range(n))

def firework(cx, cy, r, color):
    return (rays(cx, cy, 12, r * 0.25, r, color, 0.9, 0.05) + f'<circle cx="{cx}" cy="{cy}" r="{r*0.16:.0f}" fill="#fff8d0"/>')

EXTRA_DEFS = '''    <radialGradient id="fire" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#ffc860" stop-opacity="0.8"/>
      <stop offset="1" stop-color="#ff8a2a" stop-opacity="0"/>
    </radialGradient>'''

def sky(id_, top, bottom, mid=None):
    stops = f'<stop offset="0" stop-color="{top}"/>' + (f'<stop offset="0.5" stop-color="{mid}"/>' if mid else '') + f'<stop offset="1" stop-color="{bottom}"/>'
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1">{stops}</linearGradient>'

AV = f"{avatar_def('girl')}\n    {avatar_def('boy')}"

def explorers(gx=-10, bx=680, y=420, s=1.7):
    return f'<use href="#girl" transform="translate({gx} {y}) scale({s})"/>\n    <use href="#boy" transform="translate({bx} {y}) scale({s})"/>'

def temple(cx, base, w, h, lit, shade):
    # A small jungle temple: stepped base, a doorway, a roof comb.
    return (f'<rect x="{cx-w/2}" y="{base-h*0.35}" width="{w}" height="{h*0.35}" fill="{lit}"/>'
            f'<rect x="{cx}" y="{base-h*0.35}" width="{w/2}" height="{h*0.35}" fill="{shade}"/>'
            f'<rect x="{cx-w*0.38}" y="{base-h*0.8}" width="{w*0.76}" height="{h*0.45}" fill="{lit}"/>'
            f'<rect x="{cx}" y="{base-h*0.8}" width="{w*0.38}" height="{h*0.45}" fill="{shade}"/>'
            f'<rect x="{cx-w*0.44}" y="{base-h*0.84}" width="{w*0.88}" height="{h*0.06}" fill="{lit}"/>'
            f'<path d="M{cx-w*0.2} {base-h*0.84} L{cx-w*0.12} {base-h} H{cx+w*0.12} L{cx+w*0.2} {base-h*0.84}Z" fill="{shade}"/>'
            f'<path d="M{cx-w*0.1} {base-h*0.35} V{base-h*0.62} Q{cx} {base-h*0.7} {cx+w*0.1} {base-h*0.62} V{base-h*0.35}Z" fill="#2a1608"/>'
            f'<path d="M{cx-w*0.3} {base-h*0.5} H{cx-w*0.16} M{cx+w*0.16} {base-h*0.5} H{cx+w*0.3}" stroke="#000" stroke-opacity="0.25" stroke-width="8"/>')

chapters = {}

# Chapter 1 (level 16): the jaguar of the river temple.
chapters[1] = [
    ('Chapter1Panel1: the rope bridge: the explorers cross a river gorge towards a temple in the jungle.',
     f'{sky("c1s1", "#6cc8f0", "#e8f6d8")}\n{EXTRA_DEFS}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c1s1)"/>
    {jungle_band(260, '#5aae80', 11, 50)}
    {temple(780, 300, 260, 220, '#e0c090', '#a8845a')}
    {jungle_band(330, '#2f8a4a', 12, 40)}
    <path d="M0 {H} V420 L120 380 L160 {H}Z M1000 {H} V400 L860 370 L820 {H}Z" fill="#7a5a3a"/>
    <path d="M150 {H} L190 470 Q500 540 810 470 L850 {H}Z" fill="#2a7ab8"/>
    <g fill="none" stroke="#bfe8ff" stroke-width="6" stroke-linecap="round" opacity="0.8"><path d="M260 600 q40 -14 80 0 t80 0"/><path d="M520 660 q40 -14 80 0 t80 0"/><path d="M380 720 q40 -14 80 0"/></g>
    <path d="M120 390 Q500 470 860 380" fill="none" stroke="#5a3414" stroke-width="8"/>
    <path d="M120 330 Q500 410 860 320" fill="none" stroke="#5a3414" stroke-width="6"/>
    {"".join(f'<path d="M{x} {390 + 80*(1-((x-490)/370)**2):.0f} V{330 + 80*(1-((x-490)/370)**2):.0f}" stroke="#5a3414" stroke-width="4"/>' for x in range(150, 860, 60))}
    {"".join(f'<rect x="{x-12}" y="{388 + 80*(1-((x-490)/370)**2):.0f}" width="24" height="14" rx="3" fill="#c89050" stroke="#5a3414" stroke-width="3"/>' for x in range(140, 870, 30))}
    <use href="#girl" transform="translate(330 300) scale(0.62)"/>
    <use href="#boy" transform="translate(445 318) scale(0.62)"/>
    {leaves('#1e6a34', [(-20, 80, 30, 0.9), (1020, 100, 150, 0.8), (-30, 760, -50, 1.0)])}'''),
    ('Chapter1Panel2: the jaguar idol: in the dark temple a stone jaguar wears the blue mask, its eyes aglow.',
     f'{sky("c1s2", "#2a2038", "#4a3a3a")}\n{EXTRA_DEFS}\n{mask_def(1)}',
     f'''<rect width="{W}" height="{H}" fill="url(#c1s2)"/>
    {stone_wall(0, 0, W, H, '#4a3a34', '#000', 13)}
    <rect width="{W}" height="{H}" fill="#1a0e08" opacity="0.35"/>
    {torch(130, 300, 1.1)}{torch(870, 300, 1.1)}
    <path d="M500 120 L760 {H} H240Z" fill="#fff0b0" opacity="0.18"/>
    <path d="M300 {H} V600 H700 V{H}Z" fill="#6a5a50" stroke="#2a1608" stroke-width="6"/>
    <path d="M280 600 H720 V560 H280Z" fill="#8a7a6a" stroke="#2a1608" stroke-width="6"/>
    <path d="M360 560 C340 420 380 330 420 300 L400 230 L450 270 Q500 256 550 270 L600 230 L580 300 C620 330 660 420 640 560Z" fill="#8a8278" stroke="#2a1608" stroke-width="7" stroke-linejoin="round"/>
    <path d="M400 500 Q500 540 600 500 M430 440 Q500 470 570 440" fill="none" stroke="#2a1608" stroke-width="5" opacity="0.5"/>
    <g fill="none" stroke="#4a4038" stroke-width="6">{"".join(f'<path d="M{x-12} {y} a12 10 0 1 1 24 0"/><circle cx="{x}" cy="{y+4}" r="3" fill="#4a4038"/>' for x, y in [(400, 420), (600, 420), (380, 500), (620, 500), (450, 530), (550, 530), (500, 490)])}</g>
    <path d="M372 560 Q380 520 420 520 Q440 540 430 560Z M628 560 Q620 520 580 520 Q560 540 570 560Z" fill="#7a7268" stroke="#2a1608" stroke-width="5"/>
    {glow(500, 330, 170)}
    {mask(1, 500, 330, 1.55)}
    <g fill="#ffe880"><circle cx="468" cy="318" r="9"/><circle cx="532" cy="318" r="9"/></g>
    {sparkles([(380, 220, 0.9), (640, 250, 0.7), (600, 420, 0.5)])}'''),
    ('Chapter1Panel3: two masks found: the explorers hold up the jaguar mask, the jade mask shining beside them.',
     f'{sky("c1s3", "#3fb4e8", "#fff0b8")}\n{EXTRA_DEFS}\n{mask_def(1)}\n{mask_def(2)}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c1s3)"/>
    {rays(500, 230, 16, 40, 700, '#fff8d0', 0.35)}
    {jungle_band(360, '#4fa878', 14, 50)}
    {jungle_band(430, '#2f8a4a', 15, 40)}
    <path d="M0 {H} V520 Q500 470 1000 520 V{H}Z" fill="#6cbc52"/>
    {glow(420, 230, 150)}{glow(600, 240, 130)}
    {mask(1, 420, 230, 1.35, -8)}{mask(2, 600, 240, 1.15, 8)}
    {explorers(60, 620, 430, 1.6)}
    {heart(340, 120, 1.0)}{heart(690, 110, 0.8)}
    {sparkles([(300, 300, 0.9), (720, 330, 0.8), (510, 90, 0.7), (880, 200, 0.6)])}
    {leaves('#1e6a34', [(-20, 60, 30, 0.9), (1020, 60, 150, 0.9)])}'''),
]

# Chapter 2 (level 36): the clay mask in the dark cave.
chapters[2] = [
    ('Chapter2Panel1: the cave mouth: at dusk the explorers light torches before a cave under a carved cliff.',
     f'{sky("c2s1", "#4a3a8a", "#f09a6a")}\n{EXTRA_DEFS}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c2s1)"/>
    <circle cx="830" cy="150" r="60" fill="#ffe0a0" opacity="0.9"/>
    <path d="M0 {H} V160 Q200 100 420 140 Q640 90 760 200 Q860 260 1000 240 V{H}Z" fill="#8a6a58"/>
    <path d="M0 {H} V220 Q220 170 430 200 Q600 170 700 260 Q800 330 1000 320 V{H}Z" fill="#6a4a3a"/>
    <path d="M300 {H} V480 Q300 300 480 300 Q660 300 660 480 V{H}Z" fill="#140a06" stroke="#3a2418" stroke-width="14"/>
    <path d="M340 300 L300 250 H660 L620 300" fill="none" stroke="#a88a70" stroke-width="10"/>
    <g fill="#a88a70"><rect x="380" y="226" width="30" height="30" rx="4"/><rect x="465" y="216" width="30" height="30" rx="4"/><rect x="550" y="226" width="30" height="30" rx="4"/></g>
    {jungle_band(640, '#2a5a3a', 21, 40)}
    {torch(250, 520, 1.1)}{torch(710, 520, 1.1)}
    {explorers(20, 660, 440, 1.6)}
    {leaves('#1a3a26', [(-20, 60, 30, 0.8), (1020, 40, 150, 0.7)])}'''),
    ('Chapter2Panel2: the clay mask: torchlight finds the terracotta mask in a niche; bats burst from the dark.',
     f'{sky("c2s2", "#1a1010", "#2a1a14")}\n{EXTRA_DEFS}\n{mask_def(3)}',
     f'''<rect width="{W}" height="{H}" fill="url(#c2s2)"/>
    <circle cx="500" cy="400" r="420" fill="url(#fire)" opacity="0.8"/>
    <path d="M0 0 H{W} V120 Q800 200 640 140 Q500 90 360 150 Q200 210 0 120Z" fill="#0a0604"/>
    <g fill="#0a0604"><path d="M120 0 L150 140 L180 0Z"/><path d="M780 0 L800 110 L830 0Z"/><path d="M560 0 L575 90 L590 0Z"/></g>
    <path d="M330 620 V330 Q330 220 500 220 Q670 220 670 330 V620Z" fill="#3a2418" stroke="#6a4a34" stroke-width="12"/>
    <path d="M300 620 H700 V680 H300Z" fill="#7a5a44" stroke="#2a1608" stroke-width="6"/>
    {glow(500, 420, 190)}
    {mask(3, 500, 420, 1.9)}
    {bat(190, 220, 1.2, -12)}{bat(820, 260, 1.0, 14)}{bat(720, 150, 0.8, -8)}{bat(280, 120, 0.7, 10)}
    {torch(110, 560, 1.3)}
    {sparkles([(380, 300, 0.8), (640, 520, 0.6)])}
    <path d="M0 {H} V690 Q500 650 1000 690 V{H}Z" fill="#2a1a10"/>'''),
    ('Chapter2Panel3: sunrise: the explorers run out of the cave with the clay mask; three masks shine.',
     f'{sky("c2s3", "#ffb870", "#fff2c0")}\n{EXTRA_DEFS}\n{mask_def(1)}\n{mask_def(2)}\n{mask_def(3)}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c2s3)"/>
    <circle cx="500" cy="420" r="190" fill="#fff6c8"/>
    {rays(500, 420, 18, 200, 760, '#fff6c8', 0.4)}
    {jungle_band(420, '#6aa870', 22, 40)}
    {jungle_band(480, '#3a8a4a', 23, 40)}
    <path d="M0 {H} V540 Q500 500 1000 540 V{H}Z" fill="#6cbc52"/>
    {mask(1, 330, 200, 1.0, -12)}{glow(500, 160, 130)}{mask(3, 500, 160, 1.25)}{mask(2, 670, 200, 1.0, 12)}
    {explorers(40, 640, 440, 1.6)}
    {sparkles([(240, 110, 0.8), (780, 100, 0.9), (420, 300, 0.6), (600, 300, 0.6)])}'''),
]

# Chapter 3 (level 53): the feathers of the falls.
chapters[3] = [
    ('Chapter3Panel1: the falls: a waterfall pours past a cliff shrine under a rainbow.',
     f'{sky("c3s1", "#50b8ee", "#d8f4ff")}\n{EXTRA_DEFS}\n<linearGradient id="falls" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#bfeeff"/><stop offset="1" stop-color="#5ac0e8"/></linearGradient>',
     f'''<rect width="{W}" height="{H}" fill="url(#c3s1)"/>
    <path d="M0 {H} V140 Q120 100 300 130 V{H}Z" fill="#7a6a5a"/>
    <path d="M1000 {H} V110 Q860 90 700 130 V{H}Z" fill="#6a5a4a"/>
    <path d="M300 130 Q500 100 700 130 V{H} H300Z" fill="url(#falls)"/>
    <g stroke="#fff" stroke-width="8" stroke-linecap="round" opacity="0.7"><path d="M360 160 V600"/><path d="M450 140 V680"/><path d="M560 150 V640"/><path d="M640 170 V560"/></g>
    {temple(150, 140, 180, 150, '#e8cfa0', '#b8946a')}
    <g fill="none" stroke-width="20" opacity="0.45"><path d="M160 620 A340 340 0 0 1 840 620" stroke="#f05a5a"/><path d="M180 620 A320 320 0 0 1 820 620" stroke="#ffd23a"/><path d="M200 620 A300 300 0 0 1 800 620" stroke="#34d488"/><path d="M220 620 A280 280 0 0 1 780 620" stroke="#2f86ea"/></g>
    <path d="M200 {H} Q500 600 800 {H}Z" fill="#fff" opacity="0.75"/>
    <g fill="#fff" opacity="0.8"><circle cx="300" cy="690" r="40"/><circle cx="700" cy="690" r="46"/><circle cx="500" cy="650" r="36"/></g>
    {jungle_band(700, '#2f8a4a', 31, 40)}
    {leaves('#1e6a34', [(1020, 300, 170, 0.7), (-20, 420, 10, 0.7)])}'''),
    ('Chapter3Panel2: the quetzal: a green quetzal flies out of the mist carrying the feathered mask.',
     f'{sky("c3s2", "#8ad8f8", "#e8faff")}\n{EXTRA_DEFS}\n{mask_def(4)}',
     f'''<rect width="{W}" height="{H}" fill="url(#c3s2)"/>
    <g fill="#fff" opacity="0.85"><ellipse cx="200" cy="640" rx="300" ry="90"/><ellipse cx="800" cy="660" rx="320" ry="100"/><ellipse cx="500" cy="720" rx="400" ry="90"/><ellipse cx="820" cy="160" rx="180" ry="50"/><ellipse cx="160" cy="200" rx="150" ry="40"/></g>
    {quetzal(600, 300, 1.5, -8)}
    {glow(620, 470, 130)}
    {mask(4, 620, 470, 1.4, 6)}
    <path d="M600 330 L615 410" stroke="#8a5a10" stroke-width="5"/>
    {sparkles([(470, 430, 0.8), (760, 520, 0.7), (840, 300, 0.6)])}
    <g fill="#a85ae8" stroke="#4a1a7a" stroke-width="3"><path d="M300 420 q30 -40 60 -10 q-30 10 -60 10Z"/><path d="M230 520 q30 -40 60 -10 q-30 10 -60 10Z"/></g>'''),
    ('Chapter3Panel3: the gift: the quetzal lets the feathered mask drift down into the explorers\' hands.',
     f'{sky("c3s3", "#3fb4e8", "#fff0c8")}\n{EXTRA_DEFS}\n{mask_def(4)}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c3s3)"/>
    {jungle_band(380, '#4fa878', 32, 50)}
    {jungle_band(450, '#2f8a4a', 33, 40)}
    <path d="M0 {H} V540 Q500 500 1000 540 V{H}Z" fill="#6cbc52"/>
    {quetzal(760, 110, 0.7, 10)}
    {glow(500, 300, 160)}
    {mask(4, 500, 300, 1.5)}
    <g fill="#a85ae8" stroke="#4a1a7a" stroke-width="3"><path d="M380 190 q30 -40 60 -10 q-30 10 -60 10Z"/><path d="M600 170 q30 -40 60 -10 q-30 10 -60 10Z"/><path d="M650 330 q30 -40 60 -10 q-30 10 -60 10Z"/></g>
    {explorers(40, 640, 440, 1.6)}
    {heart(300, 330, 0.9)}
    {sparkles([(380, 360, 0.7), (620, 380, 0.8), (520, 140, 0.6)])}'''),
]

# Chapter 4 (level 66): the gold of the cenote.
chapters[4] = [
    ('Chapter4Panel1: the cenote: vines hang into a round well of turquoise water deep in the jungle.',
     f'{sky("c4s1", "#4aa870", "#2a6a48")}\n{EXTRA_DEFS}\n<radialGradient id="pool" cx="0.5" cy="0.4" r="0.6"><stop offset="0" stop-color="#7ae8e0"/><stop offset="1" stop-color="#1a8aa0"/></radialGradient>\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c4s1)"/>
    <rect y="0" width="{W}" height="140" fill="#1e6a34"/>
    {jungle_band(190, '#2a7a44', 41, 60).replace(f'V{H} H0Z', 'V0 H0Z')}
    <ellipse cx="500" cy="420" rx="420" ry="240" fill="#8a7058"/>
    <ellipse cx="500" cy="440" rx="380" ry="200" fill="#5a4838"/>
    <ellipse cx="500" cy="500" rx="340" ry="140" fill="url(#pool)"/>
    <g fill="none" stroke="#dffaff" stroke-width="5" opacity="0.7"><ellipse cx="500" cy="500" rx="120" ry="40"/><ellipse cx="500" cy="500" rx="220" ry="80"/></g>
    {glow(520, 520, 90)}
    <g stroke="#1e6a34" stroke-width="7" fill="none" stroke-linecap="round"><path d="M220 230 Q240 330 210 430"/><path d="M330 200 Q320 300 350 380"/><path d="M680 200 Q700 300 660 400"/><path d="M790 240 Q770 330 800 420"/></g>
    <g fill="#34a860">{"".join(f'<ellipse cx="{x}" cy="{y}" rx="12" ry="7" transform="rotate(30 {x} {y})"/>' for x, y in [(225, 290), (215, 370), (330, 260), (345, 340), (690, 270), (670, 350), (780, 300), (795, 380)])}</g>
    <use href="#girl" transform="translate(60 480) scale(1.3)"/>
    <use href="#boy" transform="translate(740 480) scale(1.3)"/>'''),
    ('Chapter4Panel2: under water: the gold mask glows among the stones at the bottom of the cenote; fish swim by.',
     f'{sky("c4s2", "#3ac8d8", "#0a4a6a")}\n{EXTRA_DEFS}\n{mask_def(6)}',
     f'''<rect width="{W}" height="{H}" fill="url(#c4s2)"/>
    {rays(500, -200, 9, 0, 1100, '#e8ffff', 0.16, 0.05, 1.1)}
    <path d="M0 {H} V600 Q120 560 220 600 Q320 540 420 590 Q520 560 620 600 Q760 540 860 590 Q940 570 1000 590 V{H}Z" fill="#2a5a5a"/>
    <g fill="#3a6a6a" stroke="#123a3a" stroke-width="5"><ellipse cx="300" cy="640" rx="90" ry="50"/><ellipse cx="700" cy="650" rx="110" ry="56"/><ellipse cx="500" cy="690" rx="130" ry="50"/></g>
    <g stroke="#2f9a5a" stroke-width="10" fill="none" stroke-linecap="round"><path d="M140 {H} Q110 620 150 520 Q180 440 150 380"/><path d="M860 {H} Q890 600 850 500"/></g>
    {glow(500, 520, 200)}
    {mask(6, 500, 520, 1.7)}
    {fish(230, 250, 1.2, '#ffb040')}{fish(760, 330, 1.0, '#f04a86', True)}{fish(640, 180, 0.8, '#ffd23a', True)}
    {bubbles([(420, 380, 10), (440, 330, 7), (410, 280, 12), (580, 400, 8), (600, 340, 11), (590, 260, 6)])}
    {sparkles([(400, 470, 0.7), (610, 560, 0.6)])}'''),
    ('Chapter4Panel3: soaked and happy: the explorers climb out laughing, the gold mask held high.',
     f'{sky("c4s3", "#3fb4e8", "#fff0b8")}\n{EXTRA_DEFS}\n{mask_def(6)}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c4s3)"/>
    {rays(500, 230, 16, 110, 600, '#fff6b0', 0.35)}
    {jungle_band(360, '#4fa878', 42, 50)}
    {jungle_band(430, '#2f8a4a', 43, 40)}
    <path d="M0 {H} V560 Q500 520 1000 560 V{H}Z" fill="#1a8aa0"/>
    <g fill="none" stroke="#bfefff" stroke-width="6" stroke-linecap="round"><path d="M60 600 q40 -14 80 0 t80 0"/><path d="M760 610 q40 -14 80 0 t80 0"/></g>
    {glow(500, 230, 170)}
    {mask(6, 500, 230, 1.55, -4)}
    {explorers(20, 660, 440, 1.6)}
    <g fill="#bfefff" stroke="#1a6a8a" stroke-width="3">{"".join(f'<path d="M{x} {y} q8 14 0 22 q-8 -8 0 -22Z"/>' for x, y in [(120, 470), (260, 460), (300, 540), (720, 470), (880, 460), (850, 540)])}</g>
    {sparkles([(360, 140, 0.8), (660, 150, 0.8), (520, 380, 0.6)])}'''),
]

# Chapter 5 (level 81): the sun of the star tower.
chapters[5] = [
    ('Chapter5Panel1: the star tower: the round observatory stands on its platform under a night full of stars.',
     f'{sky("c5s1", "#0e1030", "#3a3070")}\n{EXTRA_DEFS}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c5s1)"/>
    {stars_field(51, 70, 420)}
    <path d="M820 90 A60 60 0 1 0 880 180 A48 48 0 1 1 820 90Z" fill="#fff4c0"/>
    {jungle_band(560, '#1a2a3a', 52, 30)}
    <rect x="220" y="480" width="560" height="110" fill="#8a84a8"/><rect x="500" y="480" width="280" height="110" fill="#5a5478"/>
    <rect x="300" y="420" width="400" height="60" fill="#9a94b8"/><rect x="500" y="420" width="200" height="60" fill="#6a6488"/>
    <path d="M360 420 V260 Q360 170 500 170 Q640 170 640 260 V420Z" fill="#aaa4c8"/>
    <path d="M500 170 Q640 170 640 260 V420 H500Z" fill="#7a7498"/>
    <path d="M470 250 h60 v70 h-60Z" fill="#1a1030"/>
    <path d="M400 200 H600" stroke="#000" stroke-opacity="0.2" stroke-width="8"/>
    {jungle_band(660, '#10202a', 53, 40)}
    <use href="#girl" transform="translate(20 470) scale(1.4)"/>
    <use href="#boy" transform="translate(700 470) scale(1.4)"/>'''),
    ('Chapter5Panel2: dawn: the first ray of the sun shoots through the tower window and wakes the sun mask.',
     f'{sky("c5s2", "#2a2050", "#f0905a", "#8a4a7a")}\n{EXTRA_DEFS}\n{mask_def(5)}',
     f'''<rect width="{W}" height="{H}" fill="url(#c5s2)"/>
    {stone_wall(0, 0, W, H, '#5a4a6a', '#000', 54)}
    <rect width="{W}" height="{H}" fill="#1a1030" opacity="0.4"/>
    <path d="M120 100 h180 v200 h-180Z" fill="#ffd27a"/>
    <path d="M120 100 h180 v200 h-180Z" fill="none" stroke="#2a1608" stroke-width="10"/>
    <path d="M300 100 L300 300 L720 560 L560 640Z M120 300 L560 640 L720 560Z" fill="#fff0a0" opacity="0.35"/>
    <path d="M540 680 H780 V740 H540Z" fill="#8a7a9a" stroke="#2a1608" stroke-width="6"/>
    <path d="M580 680 V620 H740 V680Z" fill="#a89ab8" stroke="#2a1608" stroke-width="6"/>
    {rays(660, 510, 16, 110, 330, '#ffe890', 0.5)}
    {glow(660, 510, 200)}
    {mask(5, 660, 510, 1.75)}
    {sparkles([(520, 400, 0.8), (800, 380, 0.7), (760, 620, 0.5), (240, 200, 0.7)])}'''),
    ('Chapter5Panel3: all six: at sunrise the six masks circle the explorers, and the great pyramid waits on the horizon.',
     f'{sky("c5s3", "#ff9a6a", "#fff0c0")}\n{EXTRA_DEFS}\n{masks_defs}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c5s3)"/>
    <circle cx="500" cy="470" r="170" fill="#fff6c8"/>
    {rays(500, 470, 18, 180, 760, '#fff6c8', 0.35)}
    {pyramid(500, 500, 360, 120, 5, 170, '#f0c08a', '#b8805a', True)}
    {jungle_band(500, '#3a8a4a', 55, 40)}
    <path d="M0 {H} V570 Q500 530 1000 570 V{H}Z" fill="#6cbc52"/>
    {mask(1, 190, 260, 0.95, -14)}{mask(2, 290, 150, 0.95, -8)}{mask(3, 420, 90, 0.95, -3)}{mask(4, 580, 90, 0.95, 3)}{mask(5, 710, 150, 0.95, 8)}{mask(6, 810, 260, 0.95, 14)}
    {explorers(40, 640, 440, 1.6)}
    {sparkles([(140, 150, 0.7), (860, 150, 0.7)])}'''),
]

# Chapter 6 (level 100): the masks come home.
chapters[6] = [
    ('Chapter6Panel1: the climb: the explorers climb the steps of the great pyramid, the six masks floating above them.',
     f'{sky("c6s1", "#5a3a9a", "#ffd27a", "#f07a5a")}\n{EXTRA_DEFS}\n{masks_defs}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c6s1)"/>
    {pyramid(500, 760, 1000, 330, 8, 600, '#f0c08a', '#b8805a', True)}
    <path d="M420 760 L455 160 H545 L580 760Z" fill="#e8b27a"/>
    {"".join(f'<path d="M{420 + i*4.4:.0f} {760 - i*75} H{580 - i*4.4:.0f}" stroke="#8a5a3a" stroke-width="5"/>' for i in range(8))}
    {mask(1, 190, 230, 0.85, -10)}{mask(2, 280, 140, 0.85, -5)}{mask(3, 390, 90, 0.85)}{mask(4, 610, 90, 0.85)}{mask(5, 720, 140, 0.85, 5)}{mask(6, 810, 230, 0.85, 10)}
    {glow(500, 60, 120)}
    <use href="#girl" transform="translate(330 470) scale(0.9)"/>
    <use href="#boy" transform="translate(490 500) scale(0.9)"/>
    {sparkles([(100, 120, 0.8), (900, 120, 0.8), (500, 160, 0.6)])}'''),
    ('Chapter6Panel2: the homecoming: the six masks take their places in the shrine and light bursts over the city.',
     f'{sky("c6s2", "#3a2a7a", "#f0a060")}\n{EXTRA_DEFS}\n{masks_defs}',
     f'''<rect width="{W}" height="{H}" fill="url(#c6s2)"/>
    {rays(500, 330, 24, 60, 900, '#fff6b0', 0.45)}
    {glow(500, 330, 380)}
    <rect x="200" y="440" width="600" height="320" fill="#f0c08a"/><rect x="500" y="440" width="300" height="320" fill="#b8805a"/>
    <rect x="170" y="410" width="660" height="40" fill="#f8d8a8" stroke="#2a1608" stroke-width="5"/>
    <path d="M430 760 V560 Q500 500 570 560 V760Z" fill="#2a1608"/>
    {mask(1, 260, 330, 0.95, -8)}{mask(2, 370, 280, 0.95, -4)}{mask(3, 460, 250, 0.95)}{mask(4, 540, 250, 0.95)}{mask(5, 630, 280, 0.95, 4)}{mask(6, 740, 330, 0.95, 8)}
    {sparkles([(140, 160, 1.0), (860, 150, 1.0), (500, 110, 0.9), (300, 520, 0.6), (700, 520, 0.6)])}'''),
    ('Chapter6Panel3: the festival: fireworks over the shining pyramid; the explorers cheer, the city of masks is whole again.',
     f'{sky("c6s3", "#1a1a4a", "#8a4a8a")}\n{EXTRA_DEFS}\n{masks_defs}\n{AV}',
     f'''<rect width="{W}" height="{H}" fill="url(#c6s3)"/>
    {stars_field(61, 40, 300)}
    {firework(200, 150, 110, '#ffd23a')}{firework(800, 130, 120, '#f04a86')}{firework(520, 90, 80, '#34d488')}{firework(380, 250, 70, '#2f86ea')}
    {glow(500, 300, 230)}
    {pyramid(500, 600, 620, 200, 7, 320, '#f0c08a', '#b8805a', True)}
    {mask(1, 340, 240, 0.6, -8)}{mask(2, 400, 200, 0.6, -4)}{mask(3, 465, 180, 0.6)}{mask(4, 535, 180, 0.6)}{mask(5, 600, 200, 0.6, 4)}{mask(6, 660, 240, 0.6, 8)}
    {jungle_band(620, '#1a3a26', 62, 40)}
    {confetti(63, 30)}
    {explorers(40, 640, 440, 1.6)}
    {heart(500, 520, 1.2)}'''),
]

for n, panels in chapters.items():
    for i, (title, defs, body) in enumerate(panels, 1):
        open(os.path.join(ART, 'Comics', f'Chapter{n}Panel{i}.svg'), 'w').write(frame((defs, '    ' + body), title))
