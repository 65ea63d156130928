import sys, random; sys.path.insert(0, __import__('os').path.dirname(__file__))
from bgparts import *
# wall blocks: staggered courses of big stones
random.seed(7)
blocks=[]
y=250; row=0
while y<1620:
    h=random.choice([110,120,130])
    x=60-(row%2)*90
    while x<1020:
        w=random.choice([160,180,200,220])
        shade=random.choice(['#7a5a3c','#735436','#80603f','#6e5034'])
        blocks.append(f'    <rect x="{x+3}" y="{y+3}" width="{w-6}" height="{h-6}" rx="8" fill="{shade}"/>')
        x+=w
    y+=h; row+=1
# perspective floor lines
floor=[]
for i in range(-8,9):
    floor.append(f'M{540+i*60} 1600 L{540+i*200} 1920')
for yy in (1640,1700,1780,1880):
    floor.append(f'M0 {yy} H1080')
print(f'''<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">
  <!-- Game: the play screen. A temple courtyard: a carved wall behind the board, two torch-lit pillars,
       a stone floor below and the jungle canopy above. Kept dim and calm where the board sits (y 380 to 1560). -->
  <defs>
    <linearGradient id="game-jungle" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5ab87a"/>
      <stop offset="0.2" stop-color="#2a7a4a"/>
      <stop offset="1" stop-color="#143a28"/>
    </linearGradient>
    <linearGradient id="game-wall" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5a3e26"/>
      <stop offset="1" stop-color="#3e2a18"/>
    </linearGradient>
    <linearGradient id="game-pillar" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#8a6a48"/>
      <stop offset="0.35" stop-color="#d8b07a"/>
      <stop offset="1" stop-color="#7a5a3a"/>
    </linearGradient>
    <linearGradient id="game-floor" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#a8845a"/>
      <stop offset="1" stop-color="#d8b47e"/>
    </linearGradient>
    <radialGradient id="game-torch" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#ffd27a" stop-opacity="0.75"/>
      <stop offset="0.4" stop-color="#ff9a3a" stop-opacity="0.3"/>
      <stop offset="1" stop-color="#ff7a1a" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="game-light" cx="540" cy="900" r="760" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffcf8a" stop-opacity="0.35"/>
      <stop offset="1" stop-color="#ffcf8a" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="game-vignette" cx="540" cy="960" r="1150" gradientUnits="userSpaceOnUse">
      <stop offset="0.55" stop-color="#0a0602" stop-opacity="0"/>
      <stop offset="1" stop-color="#0a0602" stop-opacity="0.6"/>
    </radialGradient>
    <linearGradient id="game-leaf" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#124a26"/>
      <stop offset="1" stop-color="#2f8a3c"/>
    </linearGradient>
    <g id="leaf">
      <path d="M0 0 C40 -70 170 -90 260 -20 C170 30 60 40 0 0Z"/>
      <path d="M10 -2 C80 -30 170 -36 250 -20" fill="none" stroke="#0f3a1a" stroke-width="5" stroke-opacity="0.45"/>
    </g>
    <g id="flame">
      <path d="M0 0 C-22 -20 -16 -50 0 -84 C6 -60 26 -50 20 -20 C18 -6 10 0 0 0Z" fill="#ff8a2a"/>
      <path d="M2 -4 C-10 -16 -6 -36 2 -56 C8 -40 16 -30 12 -14 C10 -6 6 -4 2 -4Z" fill="#ffe27a"/>
    </g>
  </defs>

  <rect width="1080" height="1920" fill="url(#game-jungle)"/>
  <!-- the temple wall of big stone courses -->
  <rect x="60" y="250" width="960" height="1370" fill="url(#game-wall)"/>
  <g opacity="0.55">
{chr(10).join(blocks)}
  </g>
  <!-- faint carved reliefs: a sun disc and step frets -->
  <g fill="none" stroke="#2e1e10" stroke-width="14" opacity="0.35" stroke-linejoin="round">
    <circle cx="540" cy="960" r="300"/>
    <circle cx="540" cy="960" r="200"/>
    <path d="M120 420 h80 v-60 h-40 v-30 h80 v90 h80 v-60 h-40 v-30 h80 v90"/>
    <path d="M660 420 h80 v-60 h-40 v-30 h80 v90 h80 v-60 h-40 v-30 h80 v90"/>
  </g>
  <rect x="60" y="250" width="960" height="1370" fill="url(#game-light)"/>
  <!-- lintel under the canopy -->
  <rect x="40" y="226" width="1000" height="56" fill="#9a7650"/>
  <rect x="40" y="226" width="1000" height="10" fill="#e8c890" opacity="0.7"/>
  <rect x="40" y="272" width="1000" height="10" fill="#2e1e10" opacity="0.5"/>

  <!-- the floor of the courtyard -->
  <rect y="1600" width="1080" height="320" fill="url(#game-floor)"/>
  <path d="{' '.join(floor)}" stroke="#7a5a3a" stroke-width="4" opacity="0.6"/>
  <rect y="1600" width="1080" height="14" fill="#2e1e10" opacity="0.45"/>

  <!-- pillars with torches -->
  <g>
    <rect x="0" y="240" width="110" height="1380" fill="url(#game-pillar)"/>
    <rect x="970" y="240" width="110" height="1380" fill="url(#game-pillar)"/>
    <rect x="-10" y="220" width="134" height="50" rx="6" fill="#c8a070" stroke="#5a3a1a" stroke-width="4"/>
    <rect x="956" y="220" width="134" height="50" rx="6" fill="#c8a070" stroke="#5a3a1a" stroke-width="4"/>
    <rect x="-10" y="1590" width="134" height="50" rx="6" fill="#c8a070" stroke="#5a3a1a" stroke-width="4"/>
    <rect x="956" y="1590" width="134" height="50" rx="6" fill="#c8a070" stroke="#5a3a1a" stroke-width="4"/>
    <g fill="none" stroke="#5a3a1a" stroke-width="5" opacity="0.5">
      <path d="M20 300 V1560 M90 300 V1560 M990 300 V1560 M1060 300 V1560"/>
    </g>
  </g>
  <circle cx="55" cy="330" r="170" fill="url(#game-torch)"/>
  <circle cx="1025" cy="330" r="170" fill="url(#game-torch)"/>
  <g>
    <path d="M30 380 H80 L70 420 H40Z" fill="#5a3a1a"/>
    <path d="M1000 380 H1050 L1040 420 H1010Z" fill="#5a3a1a"/>
    <use href="#flame" transform="translate(55 384)"/>
    <use href="#flame" transform="translate(1025 384) scale(-1 1)"/>
  </g>
  <!-- vines down the pillars -->
  <g fill="none" stroke="#2f8a3c" stroke-width="10" stroke-linecap="round">
    <path d="M100 270 Q130 420 96 560 Q70 680 110 820"/>
    <path d="M980 270 Q950 460 986 620 Q1010 720 972 860"/>
  </g>
  <g fill="#4fae50">
    <ellipse cx="122" cy="400" rx="18" ry="10" transform="rotate(30 122 400)"/><ellipse cx="84" cy="620" rx="18" ry="10" transform="rotate(-30 84 620)"/>
    <ellipse cx="112" cy="780" rx="18" ry="10" transform="rotate(20 112 780)"/><ellipse cx="958" cy="420" rx="18" ry="10" transform="rotate(-30 958 420)"/>
    <ellipse cx="1000" cy="660" rx="18" ry="10" transform="rotate(30 1000 660)"/>
  </g>

  <!-- canopy over the top of the screen -->
  <g fill="url(#game-leaf)">
    <use href="#leaf" transform="translate(-40 160) rotate(-10) scale(1.4)"/>
    <use href="#leaf" transform="translate(220 40) rotate(20) scale(1.2)"/>
    <use href="#leaf" transform="translate(480 -20) rotate(40) scale(1.0)"/>
    <use href="#leaf" transform="translate(1120 160) rotate(190) scale(1.4)"/>
    <use href="#leaf" transform="translate(860 40) rotate(160) scale(1.2)"/>
    <use href="#leaf" transform="translate(640 -20) rotate(140) scale(1.0)"/>
    <use href="#leaf" transform="translate(-60 1900) rotate(-30) scale(1.4)"/>
    <use href="#leaf" transform="translate(1140 1900) rotate(210) scale(1.4)"/>
  </g>
  <rect width="1080" height="1920" fill="url(#game-vignette)"/>
</svg>''')
