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
