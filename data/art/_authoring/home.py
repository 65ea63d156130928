import sys; sys.path.insert(0, __import__('os').path.dirname(__file__))
from bgparts import *
pyr=pyramid(540,1430,920,330,8,450,'home-stone')
print(f'''<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">
  <!-- Home: the title screen. Morning sky, the great pyramid against the rising sun, jungle all round.
       Open sky for the logo at y 140 to 700; the play button goes over the clearing (y about 1500). -->
  <defs>
    <linearGradient id="home-sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2aa6e6"/>
      <stop offset="0.28" stop-color="#86d6f2"/>
      <stop offset="0.46" stop-color="#fff0c0"/>
      <stop offset="0.56" stop-color="#ffc77a"/>
    </linearGradient>
    <radialGradient id="home-sun" cx="540" cy="930" r="640" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#fffbe0" stop-opacity="1"/>
      <stop offset="0.22" stop-color="#fff2b0" stop-opacity="0.75"/>
      <stop offset="1" stop-color="#ffd080" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="home-stone-lit" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f4d69c"/>
      <stop offset="1" stop-color="#dcae6c"/>
    </linearGradient>
    <linearGradient id="home-stone-shade" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#c8985e"/>
      <stop offset="1" stop-color="#a47040"/>
    </linearGradient>
    <pattern id="home-steps" width="20" height="14" patternUnits="userSpaceOnUse">
      <rect width="20" height="14" fill="#ecc88a"/>
      <rect y="9" width="20" height="5" fill="#a87a48"/>
      <rect y="8" width="20" height="2" fill="#fff2cc" opacity="0.7"/>
    </pattern>
    <linearGradient id="home-far" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#9ad6b8"/>
      <stop offset="1" stop-color="#64b08c"/>
    </linearGradient>
    <linearGradient id="home-mid" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#4fa878"/>
      <stop offset="1" stop-color="#2f7a52"/>
    </linearGradient>
    <linearGradient id="home-ground" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8ad456"/>
      <stop offset="0.5" stop-color="#5ab240"/>
      <stop offset="1" stop-color="#2f7a2a"/>
    </linearGradient>
    <linearGradient id="home-path" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f0d49a"/>
      <stop offset="1" stop-color="#d0a264"/>
    </linearGradient>
    <linearGradient id="home-leaf" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#14502a"/>
      <stop offset="1" stop-color="#2f8a3c"/>
    </linearGradient>
    <linearGradient id="home-leaf-lit" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#2a8038"/>
      <stop offset="1" stop-color="#74cc4c"/>
    </linearGradient>
    <radialGradient id="home-vignette" cx="540" cy="900" r="1180" gradientUnits="userSpaceOnUse">
      <stop offset="0.62" stop-color="#0a1a08" stop-opacity="0"/>
      <stop offset="1" stop-color="#0a1a08" stop-opacity="0.5"/>
    </radialGradient>
    <g id="leaf">
      <path d="M0 0 C40 -70 170 -90 260 -20 C170 30 60 40 0 0Z"/>
      <path d="M10 -2 C80 -30 170 -36 250 -20" fill="none" stroke="#0f3a1a" stroke-width="5" stroke-opacity="0.45"/>
    </g>
    <g id="cloud">
      <circle cx="0" cy="0" r="46"/><circle cx="52" cy="-18" r="58"/><circle cx="112" cy="0" r="44"/><rect x="0" y="0" width="112" height="44"/>
    </g>
    <g id="tree">
      <path d="M-12 0 Q-8 -60 -5 -110 H5 Q8 -60 12 0Z" fill="#5a3418"/>
      <circle cx="-52" cy="-118" r="58" fill="#1c6030"/>
      <circle cx="46" cy="-124" r="62" fill="#1f6a34"/>
      <circle cx="-4" cy="-176" r="64" fill="#257a3a"/>
      <circle cx="-24" cy="-204" r="30" fill="#48a84c"/>
      <circle cx="34" cy="-158" r="24" fill="#3a9444"/>
      <circle cx="-66" cy="-138" r="20" fill="#3a9444"/>
    </g>
    <g id="palm">
      <path d="M0 0 Q-24 -130 14 -270" stroke="#6a3e1e" stroke-width="20" fill="none" stroke-linecap="round"/>
      <path d="M-6 -40 h14 M-12 -90 h14 M-12 -140 h16 M-6 -190 h16 M4 -235 h14" stroke="#4a2a10" stroke-width="5"/>
      <g transform="translate(14 -270)" fill="#2a803a">
        <use href="#leaf" transform="rotate(-170) scale(0.8)"/><use href="#leaf" transform="rotate(-130) scale(0.8)"/>
        <use href="#leaf" transform="rotate(-60) scale(0.8)"/><use href="#leaf" transform="rotate(-15) scale(0.8)"/>
        <use href="#leaf" transform="rotate(20) scale(0.7)"/><use href="#leaf" transform="rotate(160) scale(0.7)"/>
      </g>
    </g>
    <path id="tuft" d="M0 0 L-12 -6 L-8 -26 L-1 -8 L4 -34 L8 -8 L18 -26 L14 -4Z"/>
    <g id="flower"><circle cx="-5" cy="0" r="5"/><circle cx="5" cy="0" r="5"/><circle cx="0" cy="-5" r="5"/><circle cx="0" cy="5" r="5"/><circle r="3.5" fill="#ffe27a"/></g>
  </defs>

  <!-- sky, sun, rays and clouds -->
  <rect width="1080" height="1920" fill="url(#home-sky)"/>
  <g fill="#fff8d8" opacity="0.25">
    <path d="M540 930 L140 0 H300Z"/><path d="M540 930 L460 0 H620Z"/><path d="M540 930 L780 0 H940Z"/>
    <path d="M540 930 L0 300 V470Z"/><path d="M540 930 L1080 300 V470Z"/>
  </g>
  <circle cx="540" cy="930" r="640" fill="url(#home-sun)"/>
  <circle cx="540" cy="930" r="120" fill="#fffbe8"/>
  <g fill="#ffe6c0" opacity="0.7">
    <use href="#cloud" transform="translate(100 250) scale(1.1)"/>
    <use href="#cloud" transform="translate(810 150) scale(0.9)"/>
    <use href="#cloud" transform="translate(720 760) scale(0.6)"/>
  </g>
  <g fill="#ffffff">
    <use href="#cloud" transform="translate(90 226) scale(1.1)"/>
    <use href="#cloud" transform="translate(800 128) scale(0.9)"/>
    <use href="#cloud" transform="translate(712 744) scale(0.6)"/>
    <use href="#cloud" transform="translate(70 820) scale(0.5)"/>
  </g>
  <!-- birds -->
  <g fill="none" stroke="#2a4a5a" stroke-width="4" stroke-linecap="round" opacity="0.7">
    <path d="M300 560 q12 -12 24 0 q12 -12 24 0"/><path d="M360 610 q9 -9 18 0 q9 -9 18 0"/><path d="M760 420 q10 -10 20 0 q10 -10 20 0"/>
  </g>

  <!-- far hills with a small temple, then the near ridge -->
  <path d="M0 1090 Q120 1010 260 1050 Q400 990 540 1040 Q700 980 840 1040 Q960 1000 1080 1050 V1500 H0Z" fill="url(#home-far)"/>
  <path d="M170 1046 h60 v-14 h-8 v-14 h-44 v14 h-8Z" fill="#7ab898"/>
  <path d="M860 1030 h50 v-12 h-8 v-12 h-34 v12 h-8Z" fill="#7ab898"/>
  <path d="M0 1170 Q160 1110 300 1150 Q460 1100 620 1160 Q800 1100 1080 1150 V1500 H0Z" fill="url(#home-mid)"/>

  <!-- the great pyramid -->
  <g id="pyramid">
{pyr}
    <path d="M470 1430 L500 980 H580 L610 1430Z" fill="url(#home-steps)"/>
    <path d="M470 1430 L500 980 M610 1430 L580 980" stroke="#7a4a22" stroke-width="6"/>
    <!-- shrine and roof comb -->
    <rect x="450" y="872" width="180" height="110" fill="#ecc88a"/>
    <rect x="540" y="872" width="90" height="110" fill="#c8985e"/>
    <rect x="430" y="854" width="220" height="26" fill="#dcae6c"/>
    <rect x="430" y="854" width="220" height="6" fill="#fff2cc" opacity="0.6"/>
    <path d="M476 854 V800 H494 V784 H586 V800 H604 V854Z" fill="#c8985e"/>
    <path d="M494 804 H586 M500 822 H580 M500 840 H580" stroke="#8a5a2e" stroke-width="5"/>
    <path d="M512 982 V930 Q540 904 568 930 V982Z" fill="#3a2210"/>
    <circle cx="540" cy="898" r="15" fill="#e8402e" stroke="#5a1a0a" stroke-width="4"/>
    <!-- vines on the tiers -->
    <g fill="none" stroke="#3f9a44" stroke-width="8" stroke-linecap="round">
      <path d="M120 1320 Q112 1360 128 1396"/><path d="M200 1270 Q190 1310 206 1350"/><path d="M880 1270 Q892 1310 876 1356"/>
      <path d="M950 1320 Q962 1362 944 1400"/><path d="M300 1150 Q292 1180 306 1210"/><path d="M770 1150 Q780 1190 766 1220"/>
    </g>
    <g fill="#5ac05a"><circle cx="120" cy="1322" r="14"/><circle cx="200" cy="1272" r="12"/><circle cx="880" cy="1272" r="12"/><circle cx="950" cy="1322" r="14"/><circle cx="300" cy="1152" r="10"/><circle cx="770" cy="1152" r="10"/></g>
  </g>

  <!-- jungle in front of the pyramid's base -->
{trees([(60,1500,1.0),(180,1510,0.9),(900,1505,1.0),(1030,1500,1.1),(330,1480,0.7),(760,1480,0.7)])}
  <use href="#palm" transform="translate(120 1560) scale(1.1)"/>
  <use href="#palm" transform="translate(980 1570) scale(-1.1 1.1)"/>

  <!-- the clearing and the path up to the stair -->
  <path d="M0 1500 Q540 1420 1080 1500 V1920 H0Z" fill="url(#home-ground)"/>
  <path d="M390 1920 Q460 1650 470 1440 H610 Q620 1650 690 1920Z" fill="url(#home-path)"/>
  <path d="M390 1920 Q460 1650 470 1440 M690 1920 Q620 1650 610 1440" fill="none" stroke="#9a6a38" stroke-width="8"/>
  <g fill="#c0925a">
    <ellipse cx="520" cy="1500" rx="20" ry="7"/><ellipse cx="572" cy="1570" rx="26" ry="9"/><ellipse cx="500" cy="1650" rx="28" ry="10"/>
    <ellipse cx="590" cy="1740" rx="32" ry="11"/><ellipse cx="510" cy="1840" rx="36" ry="13"/>
  </g>
{tufts(46,0,380,1520,1900,'#2f7a2a',1)}
{tufts(46,700,1080,1520,1900,'#2f7a2a',2)}
{tufts(20,0,380,1520,1900,'#9ae060',3,0.7)}
{tufts(20,700,1080,1520,1900,'#9ae060',4,0.7)}
{flowers(14,20,360,1560,1880,5)}
{flowers(14,720,1060,1560,1880,6)}

  <!-- framing leaves in the corners -->
  <g fill="url(#home-leaf)">
    <use href="#leaf" transform="translate(-40 1720) rotate(-40) scale(1.5)"/>
    <use href="#leaf" transform="translate(-60 1880) rotate(-15) scale(1.6)"/>
    <use href="#leaf" transform="translate(1120 1720) rotate(220) scale(1.5)"/>
    <use href="#leaf" transform="translate(1140 1880) rotate(195) scale(1.6)"/>
    <use href="#leaf" transform="translate(-30 30) rotate(30) scale(1.3)"/>
    <use href="#leaf" transform="translate(1110 30) rotate(150) scale(1.3)"/>
  </g>
  <g fill="url(#home-leaf-lit)">
    <use href="#leaf" transform="translate(-20 1800) rotate(-28) scale(1.2)"/>
    <use href="#leaf" transform="translate(1100 1800) rotate(208) scale(1.2)"/>
    <use href="#leaf" transform="translate(-20 -20) rotate(55) scale(1.0)"/>
    <use href="#leaf" transform="translate(1100 -20) rotate(125) scale(1.0)"/>
  </g>
  <rect width="1080" height="1920" fill="url(#home-vignette)"/>
</svg>''')
