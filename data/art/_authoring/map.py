import sys, random, math, json
sys.path.insert(0, __import__('os').path.dirname(__file__))
from mappath import sample, d
N_TILES=10
# The chapters end on the comic levels; each has its own season and light, laid over the same
# ground by a colour filter, and a low carved wall with a gap for the road where one ends.
CHAPTER_ENDS=[16,36,53,66,81]
BIOMES=[
  None,                                               # 1 the jungle village: morning green
  '<feColorMatrix type="hueRotate" values="26"/><feColorMatrix type="saturate" values="1.3"/><feComponentTransfer><feFuncR type="linear" slope="0.86"/><feFuncG type="linear" slope="0.94"/><feFuncB type="linear" slope="0.94"/></feComponentTransfer>',   # 2 the jade river: deep and lush
  '<feColorMatrix type="hueRotate" values="-34"/><feColorMatrix type="saturate" values="1.08"/>', # 3 the sacred cenote: dry gold
  '<feColorMatrix type="hueRotate" values="48"/><feColorMatrix type="saturate" values="0.8"/><feComponentTransfer><feFuncR type="linear" slope="0.86"/><feFuncG type="linear" slope="0.9"/><feFuncB type="linear" slope="1.0"/></feComponentTransfer>', # 4 the lost city: misty dusk
  '<feColorMatrix type="hueRotate" values="-62"/><feColorMatrix type="saturate" values="1.18"/>', # 5 the mirror lake: autumn
  '<feColorMatrix type="hueRotate" values="-78"/><feColorMatrix type="saturate" values="0.78"/><feComponentTransfer><feFuncR type="linear" slope="1.0"/><feFuncG type="linear" slope="0.8"/><feFuncB type="linear" slope="0.78"/></feComponentTransfer>', # 6 the great pyramid: red earth at dusk
]
DEFS='''  <defs>
    <linearGradient id="m-ground" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5fb04c"/>
      <stop offset="0.5" stop-color="#6cbc52"/>
      <stop offset="1" stop-color="#5fb04c"/>
    </linearGradient>
    <radialGradient id="m-patch" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#8ad462" stop-opacity="0.7"/>
      <stop offset="1" stop-color="#8ad462" stop-opacity="0"/>
    </radialGradient>
    <radialGradient id="m-shadepatch" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#2e7a34" stop-opacity="0.55"/>
      <stop offset="1" stop-color="#2e7a34" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="m-water" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#5ad0e8"/>
      <stop offset="1" stop-color="#2a8ac0"/>
    </linearGradient>
    <radialGradient id="m-pool" cx="0.45" cy="0.4" r="0.6">
      <stop offset="0" stop-color="#8ae8f4"/>
      <stop offset="0.6" stop-color="#2aa0c8"/>
      <stop offset="1" stop-color="#126a94"/>
    </radialGradient>
    <linearGradient id="m-stone" x1="0" y1="0" x2="0.4" y2="1">
      <stop offset="0" stop-color="#e8dcc0"/>
      <stop offset="1" stop-color="#a89878"/>
    </linearGradient>
    <linearGradient id="m-sand" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f4d8a0"/>
      <stop offset="1" stop-color="#e6c084"/>
    </linearGradient>
    <g id="tree">
      <ellipse cx="0" cy="6" rx="70" ry="22" fill="#1e5a26" opacity="0.45"/>
      <path d="M-12 4 Q-8 -40 -5 -80 H5 Q8 -40 12 4Z" fill="#5a3418"/>
      <circle cx="-46" cy="-92" r="52" fill="#1c6030"/>
      <circle cx="42" cy="-98" r="56" fill="#1f6a34"/>
      <circle cx="-4" cy="-146" r="58" fill="#257a3a"/>
      <circle cx="-22" cy="-172" r="27" fill="#4aac4e"/>
      <circle cx="30" cy="-128" r="22" fill="#3a9444"/>
      <circle cx="-60" cy="-110" r="18" fill="#3a9444"/>
    </g>
    <g id="palm">
      <ellipse cx="10" cy="4" rx="60" ry="18" fill="#1e5a26" opacity="0.4"/>
      <path d="M0 0 Q-20 -100 12 -200" stroke="#6a3e1e" stroke-width="16" fill="none" stroke-linecap="round"/>
      <g transform="translate(12 -200)" fill="#2a883a">
        <path id="frond" d="M0 0 C30 -50 120 -60 180 -14 C120 20 40 26 0 0Z" transform="rotate(-160)"/>
        <use href="#frond" transform="rotate(40)"/><use href="#frond" transform="rotate(110)"/>
        <use href="#frond" transform="rotate(150)"/><use href="#frond" transform="rotate(190)"/><use href="#frond" transform="rotate(250)"/>
      </g>
      <circle cx="8" cy="-196" r="10" fill="#8a5a2a"/><circle cx="20" cy="-190" r="9" fill="#7a4a22"/>
    </g>
    <g id="bush">
      <ellipse cx="0" cy="14" rx="80" ry="18" fill="#1e5a26" opacity="0.4"/>
      <circle cx="-40" cy="-6" r="36" fill="#2a7a36"/><circle cx="8" cy="-24" r="46" fill="#2f8a3c"/><circle cx="52" cy="-2" r="34" fill="#2a7a36"/>
      <circle cx="-4" cy="-46" r="18" fill="#5ac05a" opacity="0.8"/><circle cx="40" cy="-20" r="12" fill="#5ac05a" opacity="0.7"/>
    </g>
    <g id="rock">
      <ellipse cx="0" cy="8" rx="50" ry="14" fill="#1e4a26" opacity="0.4"/>
      <path d="M-44 6 Q-48 -24 -20 -36 Q6 -50 30 -34 Q52 -20 44 6Z" fill="url(#m-stone)" stroke="#5a5040" stroke-width="4"/>
      <path d="M-30 -22 Q-14 -36 6 -34" fill="none" stroke="#fff" stroke-width="5" stroke-linecap="round" opacity="0.6"/>
    </g>
    <path id="tuft" d="M0 0 L-12 -6 L-8 -26 L-1 -8 L4 -34 L8 -8 L18 -26 L14 -4Z"/>
    <g id="flower"><circle cx="-5" cy="0" r="5"/><circle cx="5" cy="0" r="5"/><circle cx="0" cy="-5" r="5"/><circle cx="0" cy="5" r="5"/><circle r="3.5" fill="#ffe27a"/></g>
    <g id="hut">
      <ellipse cx="0" cy="10" rx="100" ry="24" fill="#1e5a26" opacity="0.45"/>
      <rect x="-70" y="-70" width="140" height="80" rx="10" fill="#f0e0c0" stroke="#6a4a22" stroke-width="5"/>
      <rect x="-18" y="-40" width="36" height="50" rx="14" fill="#4a2a10"/>
      <path d="M-100 -60 Q-60 -160 0 -172 Q60 -160 100 -60 Q0 -40 -100 -60Z" fill="#d8a040" stroke="#7a4a12" stroke-width="5" stroke-linejoin="round"/>
      <path d="M-70 -80 Q0 -66 70 -80 M-50 -110 Q0 -98 50 -110 M-30 -140 Q0 -132 30 -140" fill="none" stroke="#a8741e" stroke-width="5"/>
    </g>
    <g id="column">
      <ellipse cx="0" cy="8" rx="50" ry="14" fill="#1e4a26" opacity="0.4"/>
      <rect x="-30" y="-150" width="60" height="156" fill="url(#m-stone)" stroke="#5a5040" stroke-width="4"/>
      <path d="M-30 -150 L-20 -170 L0 -158 L14 -178 L30 -150Z" fill="url(#m-stone)" stroke="#5a5040" stroke-width="4" stroke-linejoin="round"/>
      <path d="M-30 -110 H30 M-30 -60 H30" stroke="#5a5040" stroke-width="4"/>
      <path d="M-20 -100 q10 -12 20 0 q10 -12 20 0" fill="none" stroke="#7a6a50" stroke-width="4"/>
      <path d="M24 -150 Q40 -100 26 -40" fill="none" stroke="#2f8a3c" stroke-width="7" stroke-linecap="round"/>
    </g>
    <g id="stela">
      <ellipse cx="0" cy="8" rx="50" ry="14" fill="#1e4a26" opacity="0.4"/>
      <path d="M-34 6 V-120 Q-34 -150 0 -150 Q34 -150 34 -120 V6Z" fill="url(#m-stone)" stroke="#5a5040" stroke-width="4"/>
      <rect x="-20" y="-126" width="40" height="40" rx="10" fill="none" stroke="#6a5e48" stroke-width="5"/>
      <path d="M-12 -110 h8 M4 -110 h8 M-10 -98 Q0 -92 10 -98 M-20 -70 H20 M-20 -50 H20 M-20 -30 H20" stroke="#6a5e48" stroke-width="5" fill="none"/>
    </g>
    <g id="head">
      <ellipse cx="0" cy="10" rx="90" ry="22" fill="#1e4a26" opacity="0.45"/>
      <path d="M-70 8 V-90 Q-70 -150 0 -150 Q70 -150 70 -90 V8Z" fill="url(#m-stone)" stroke="#5a5040" stroke-width="5"/>
      <path d="M-70 -110 Q0 -130 70 -110" fill="none" stroke="#6a5e48" stroke-width="8"/>
      <rect x="-44" y="-92" width="30" height="18" rx="6" fill="#5a5040"/><rect x="14" y="-92" width="30" height="18" rx="6" fill="#5a5040"/>
      <path d="M-8 -70 V-40 H8 V-70" fill="none" stroke="#5a5040" stroke-width="6"/>
      <path d="M-34 -20 Q0 -4 34 -20" fill="none" stroke="#5a5040" stroke-width="8" stroke-linecap="round"/>
      <path d="M-60 -100 Q-50 -140 -10 -142" fill="none" stroke="#fff" stroke-width="6" opacity="0.5" stroke-linecap="round"/>
    </g>
    <g id="lily"><ellipse rx="26" ry="16" fill="#3aa84a"/><path d="M0 0 L26 -4 L22 8Z" fill="#2a8038"/><circle cx="-8" cy="-4" r="6" fill="#ff8ad0"/></g>
    <g id="pad"><ellipse cx="0" cy="14" rx="84" ry="38" fill="#8a6a3a" opacity="0.5"/><ellipse cx="0" cy="4" rx="84" ry="40" fill="#d8b476"/><ellipse cx="0" cy="0" rx="72" ry="32" fill="#e8cc92"/></g>
  </defs>'''
def path_group(mirror, final=False):
    dd=d(mirror, final)
    return f'''  <!-- the road -->
  <path d="{dd}" fill="none" stroke="#8a6030" stroke-width="124" stroke-linecap="round"/>
  <path d="{dd}" fill="none" stroke="url(#m-sand)" stroke-width="104" stroke-linecap="round"/>
  <path d="{dd}" fill="none" stroke="#fff4d8" stroke-width="8" stroke-dasharray="2 44" stroke-linecap="round" opacity="0.8"/>'''
def far(p, pts, r):
    return all(math.dist(p,q)>r for q in pts[::20])
def scatter(rng, n, pts, r, avoid, box=(40,1040,40,1900)):
    out=[]; tries=0
    while len(out)<n and tries<5000:
        tries+=1
        p=(rng.uniform(box[0],box[1]), rng.uniform(box[2],box[3]))
        if far(p,pts,r) and all(math.dist(p,q)>90 for q in out) and all(math.dist(p,q)>rr for q,rr in avoid):
            out.append(p)
    return out

def level_y(n):
    """A level's pad centre, y from the top of the whole map."""
    k=(n-1)//10+1
    stops,_,_=sample(k%2==0, final=(k==N_TILES))
    return stops[(n-1)%10][1]+(N_TILES-k)*1920
def chapter_boundary(c):
    """Where chapter c ends: halfway between its last level and the next."""
    e=CHAPTER_ENDS[c-1]
    return (level_y(e)+level_y(e+1))/2
def chapter_at(y):
    c=1
    for i in range(len(CHAPTER_ENDS)):
        if y < chapter_boundary(i+1): c=i+2
    return c
def gate(pts, cut):
    """A low carved wall across the map where a chapter ends, open where the road passes, with a
    torch at each side of the gap."""
    cross=min(pts, key=lambda p: abs(p[1]-cut))
    gx=cross[0]; half=96; h=46
    segs=[(-40, gx-half), (gx+half, 1120)]
    out=['  <!-- the chapter wall, open for the road -->']
    for x0,x1 in segs:
        if x1-x0<20: continue
        out.append(f'  <rect x="{x0:.0f}" y="{cut-h+10:.0f}" width="{x1-x0:.0f}" height="{h}" rx="6" fill="#5a4a36" opacity="0.45" transform="translate(0 8)"/>')
        out.append(f'  <rect x="{x0:.0f}" y="{cut-h:.0f}" width="{x1-x0:.0f}" height="{h}" rx="6" fill="url(#m-stone)" stroke="#5a5040" stroke-width="4"/>')
        out.append(f'  <rect x="{x0:.0f}" y="{cut-h:.0f}" width="{x1-x0:.0f}" height="10" fill="#fff6e0" opacity="0.55"/>')
        # carved step-fret blocks along the face
        x=x0+18
        while x < x1-40:
            out.append(f'  <path d="M{x:.0f} {cut-10:.0f} v-22 h14 v10 h10 v12" fill="none" stroke="#7a6a50" stroke-width="4"/>')
            x+=52
    for px in (gx-half, gx+half):
        out.append(f'  <g transform="translate({px:.0f} {cut:.0f})"><ellipse cx="0" cy="6" rx="30" ry="10" fill="#1e4a26" opacity="0.45"/><rect x="-20" y="-92" width="40" height="96" rx="5" fill="url(#m-stone)" stroke="#5a5040" stroke-width="4"/><rect x="-26" y="-104" width="52" height="16" rx="4" fill="#d8c8a0" stroke="#5a5040" stroke-width="4"/><path d="M-12 -60 q12 -14 24 0 M-12 -36 h24" fill="none" stroke="#7a6a50" stroke-width="4"/><path d="M-10 -104 Q-14 -130 0 -146 Q4 -128 14 -124 Q14 -108 10 -104Z" fill="#ff8a2a"/><path d="M-4 -106 Q-4 -122 2 -130 Q6 -118 6 -106Z" fill="#ffe27a"/></g>')
    return chr(10).join(out)
def unfiltered(landmark):
    """Water keeps its blue and the pyramid its stone in every season."""
    return any(w in landmark for w in ('m-water', 'm-pool', 'great pyramid', '#lily'))
def tile(k):
    mirror=(k%2==0)
    final=(k==N_TILES)
    stops,tot,pts=sample(mirror, final=final)
    rng=random.Random(100+k)
    land=[]; avoid=[]
    M=lambda x: 1080-x if mirror else x
    # landmarks per theme
    theme=[None,'village','jungle','river','ruins','cenote','river2','ruins2','lake','approach','pyramid'][k]
    if theme=='village':
        for (x,y,s) in [(860,1560,1.0),(960,1780,0.8),(760,1760,0.75),(120,1000,0.9),(260,1120,0.7)]:
            land.append(f'  <use href="#hut" transform="translate({M(x)} {y}) scale({s})"/>'); avoid.append(((M(x),y),140))
        land.append(f'  <g transform="translate({M(870)} {1690})"><ellipse rx="34" ry="12" fill="#5a3a1a"/><path d="M-14 0 L0 -40 L14 0Z" fill="#ff8a2a"/><path d="M-6 0 L0 -22 L6 0Z" fill="#ffe27a"/></g>')
    if theme in ('river','river2'):
        ry=1000 if theme=='river' else 1460
        wave=f"M-20 {ry-50} Q200 {ry-90} 400 {ry-50} T820 {ry-50} T1100 {ry-50} V{ry+60} Q900 {ry+100} 700 {ry+60} T280 {ry+60} T-20 {ry+60}Z"
        land.append(f'  <path d="{wave}" fill="#2a6a8a" transform="translate(0 10)"/>\n  <path d="{wave}" fill="url(#m-water)" stroke="#e8d8a8" stroke-width="10"/>')
        land.append(f'  <g fill="none" stroke="#c8f4ff" stroke-width="5" stroke-linecap="round" opacity="0.8"><path d="M80 {ry} q30 -12 60 0"/><path d="M420 {ry+20} q30 -12 60 0"/><path d="M660 {ry-10} q30 -12 60 0"/><path d="M960 {ry+14} q30 -12 60 0"/></g>')
        avoid.append(((540,ry),0))
        for x in range(-20,1100,60): avoid.append(((x,ry),110))
        # bridge where the road meets the water
        cross=min(pts, key=lambda p: abs(p[1]-ry))
        land.append(f'  <!-- bridge -->\n  <g transform="translate({cross[0]:.0f} {ry})"><rect x="-80" y="-92" width="160" height="184" rx="10" fill="#8a5a2a" stroke="#4a2a10" stroke-width="6"/>'+''.join(f'<rect x="-76" y="{-88+i*23}" width="152" height="16" rx="4" fill="#c08a4a"/>' for i in range(8))+'<rect x="-90" y="-100" width="14" height="200" rx="6" fill="#6a3e1a"/><rect x="76" y="-100" width="14" height="200" rx="6" fill="#6a3e1a"/></g>')
        bridge=(cross[0],ry)
    if theme in ('ruins','ruins2'):
        spots=[(880,1600,'column'),(960,1720,'stela'),(120,1040,'head'),(300,960,'column'),(880,420,'stela'),(760,330,'column')] if theme=='ruins' else [(860,1620,'head'),(120,1020,'stela'),(260,1120,'column'),(900,360,'column'),(760,460,'stela')]
        for x,y,what in spots:
            land.append(f'  <use href="#{what}" transform="translate({M(x)} {y})"/>'); avoid.append(((M(x),y),110))
    if theme=='cenote':
        cx,cy=M(820),1560
        land.append(f'  <!-- cenote: a pool under a cliff with a waterfall -->\n  <ellipse cx="{cx}" cy="{cy+30}" rx="190" ry="120" fill="#8a7a5a"/>\n  <ellipse cx="{cx}" cy="{cy+20}" rx="170" ry="104" fill="url(#m-pool)"/>\n  <path d="{f"M{cx-190} {cy-40} Q{cx-150} {cy-170} {cx} {cy-180} Q{cx+150} {cy-170} {cx+190} {cy-40} Q{cx} {cy-90} {cx-190} {cy-40}Z"}" fill="url(#m-stone)" stroke="#5a5040" stroke-width="5"/>\n  <path d="M{cx-30} {cy-110} H{cx+30} V{cy+20} Q{cx} {cy+34} {cx-30} {cy+20}Z" fill="#bff4ff" opacity="0.9"/>\n  <g fill="none" stroke="#fff" stroke-width="5" opacity="0.9"><path d="M{cx-16} {cy-100} V{cy}"/><path d="M{cx+10} {cy-96} V{cy+8}"/></g>\n  <g fill="none" stroke="#e8ffff" stroke-width="5" stroke-linecap="round"><path d="M{cx-70} {cy+40} q20 -10 40 0"/><path d="M{cx+40} {cy+60} q20 -10 40 0"/></g>')
        avoid.append(((cx,cy),240))
        land.append(f'  <use href="#lily" transform="translate({cx-90} {cy+70})"/><use href="#lily" transform="translate({cx+100} {cy+20}) rotate(40)"/>')
    if theme=='lake':
        cx,cy=M(200),1020
        land.append(f'  <ellipse cx="{cx}" cy="{cy+16}" rx="220" ry="140" fill="#8a7a5a"/>\n  <ellipse cx="{cx}" cy="{cy}" rx="210" ry="128" fill="url(#m-pool)"/>')
        land.append(''.join(f'<use href="#lily" transform="translate({cx+dx} {cy+dy}) rotate({a})"/>' for dx,dy,a in [(-80,-30,10),(40,40,60),(100,-50,-30),(-20,70,120)]))
        avoid.append(((cx,cy),260))
    if theme=='approach':
        for x,y in [(860,1640),(960,1760),(120,1100),(230,980)]:
            land.append(f'  <use href="#stela" transform="translate({M(x)} {y}) scale(1.1)"/>'); avoid.append(((M(x),y),110))
        land.append(f'  <use href="#head" transform="translate({M(880)} {440})"/>'); avoid.append(((M(880),440),150))
    if theme=='pyramid':
        # the great pyramid at the top: the road ends at the foot of its stair
        tiers=[]
        base=520; th=52; ws=[980,860,740,620,510,410,320]
        for i,w in enumerate(ws):
            y=base-th*(i+1); x=540-w/2
            tiers.append(f'<rect x="{x:.0f}" y="{y}" width="{w/2:.0f}" height="{th+1}" fill="#f0d09a"/><rect x="540" y="{y}" width="{w/2:.0f}" height="{th+1}" fill="#c8985e"/><rect x="{x:.0f}" y="{y}" width="{w:.0f}" height="6" fill="#fff2cc" opacity="0.6"/><rect x="{x:.0f}" y="{y+th-8}" width="{w:.0f}" height="8" fill="#5a3416" opacity="0.3"/>')
        steps="".join(f'<rect x="{496-26*(1-(y-156)/364):.0f}" y="{y}" width="{88+52*(1-(1-(y-156)/364)):.0f}" height="5" fill="#a87a48"/>' for y in range(170,520,16))
        land.append('  <!-- the great pyramid, the end of the road -->\n  <ellipse cx="540" cy="530" rx="520" ry="60" fill="#1e5a26" opacity="0.4"/>\n  '+"\n  ".join(tiers)
            +'\n  <path d="M470 520 L496 156 H584 L610 520Z" fill="#ecc88a"/>'+steps
            +'\n  <path d="M470 520 L496 156 M610 520 L584 156" stroke="#7a4a22" stroke-width="6"/>'
            +'\n  <rect x="450" y="60" width="180" height="98" fill="#ecc88a"/><rect x="540" y="60" width="90" height="98" fill="#c8985e"/>'
            +'\n  <rect x="430" y="40" width="220" height="26" fill="#dcae6c"/><rect x="430" y="40" width="220" height="6" fill="#fff2cc" opacity="0.6"/>'
            +'\n  <path d="M480 40 V8 H600 V40Z" fill="#c8985e"/><path d="M490 20 H590" stroke="#8a5a2e" stroke-width="5"/>'
            +'\n  <path d="M512 158 V112 Q540 88 568 112 V158Z" fill="#3a2210"/>'
            +'\n  <circle cx="540" cy="84" r="14" fill="#e8402e" stroke="#5a1a0a" stroke-width="4"/>'
            +'\n  <g fill="none" stroke="#3f9a44" stroke-width="8" stroke-linecap="round"><path d="M90 470 Q82 500 96 530"/><path d="M210 366 Q200 400 214 430"/><path d="M880 366 Q892 400 876 436"/><path d="M990 470 Q1000 500 986 530"/></g>')
        avoid.append(((540,300),330)); avoid.append(((150,420),160)); avoid.append(((930,420),160))
    # nature
    big = 150
    trees=scatter(rng, 10, pts, big, avoid, (60,1020,270,1880))
    bushes=scatter(rng, 8, pts, 110, avoid+[(p,120) for p in trees], (60,1020,100,1880))
    rocks=scatter(rng, 4, pts, 100, avoid+[(p,120) for p in trees+bushes], (60,1020,70,1890))
    flowers=scatter(rng, 26, pts, 80, avoid+[(p,60) for p in trees+bushes+rocks])
    tufts=scatter(rng, 40, pts, 72, avoid+[(p,50) for p in trees+bushes+rocks], (30,1050,40,1910))
    items=[]
    for p in trees:
        kind = "palm" if far(p, pts, 230) and rng.random() < 0.4 else "tree"
        items.append((p[1], f'  <use href="#{kind}" transform="translate({p[0]:.0f} {p[1]:.0f}) scale({rng.uniform(0.8,1.15):.2f})"/>'))
    for p in bushes: items.append((p[1], f'  <use href="#bush" transform="translate({p[0]:.0f} {p[1]:.0f}) scale({rng.uniform(0.7,1.0):.2f})"/>'))
    for p in rocks: items.append((p[1], f'  <use href="#rock" transform="translate({p[0]:.0f} {p[1]:.0f}) scale({rng.uniform(0.6,0.9):.2f})"/>'))
    items.sort()
    cols=['#ff5a5a','#ffd23a','#ff8ad0','#ffffff','#b08aff']
    fl="\n".join(f'  <use href="#flower" transform="translate({p[0]:.0f} {p[1]:.0f})" fill="{rng.choice(cols)}"/>' for p in flowers)
    tf="\n".join(f'  <use href="#tuft" transform="translate({p[0]:.0f} {p[1]:.0f}) scale({rng.uniform(0.8,1.3):.2f})" fill="{rng.choice(["#3a8a34","#3a8a34","#9ae060"])}"/>' for p in tufts)
    patches="\n".join(f'  <ellipse cx="{rng.uniform(100,980):.0f}" cy="{rng.uniform(200,1720):.0f}" rx="{rng.uniform(160,300):.0f}" ry="{rng.uniform(90,160):.0f}" fill="url(#{rng.choice(["m-patch","m-shadepatch"])})"/>' for i in range(8))
    pads="\n".join(f'  <use href="#pad" transform="translate({x:.0f} {y+50:.0f})"/>' for x,y in stops)
    first=(k-1)*10+1
    # the chapters on this tile: the lower part belongs to the earlier one
    top=(N_TILES-k)*1920
    lo_ch, hi_ch, cut = chapter_at(top+1919), chapter_at(top), None
    if lo_ch!=hi_ch: cut=chapter_boundary(lo_ch)-top
    ground=f"""  <rect width="1080" height="1920" fill="url(#m-ground)"/>
{patches}
{chr(10).join(l for l in land if 'bridge' not in l and not unfiltered(l))}"""
    growth=f"""{tf}
{fl}
{chr(10).join(i[1] for i in items)}"""
    road=f"""{chr(10).join(l for l in land if 'bridge' not in l and unfiltered(l))}
{path_group(mirror, final)}
{chr(10).join(l for l in land if 'bridge' in l)}
{pads}"""
    filters="".join(f'<filter id="biome{c}" x="0" y="0" width="1" height="1" color-interpolation-filters="sRGB">{BIOMES[c-1]}</filter>' for c in {lo_ch,hi_ch} if BIOMES[c-1])
    mask=""
    if cut is not None:
        mask=f"""<linearGradient id="later-fade" x1="0" y1="0" x2="0" y2="1920" gradientUnits="userSpaceOnUse"><stop offset="{(cut-150)/1920:.4f}" stop-color="#fff"/><stop offset="{(cut+150)/1920:.4f}" stop-color="#000"/></linearGradient><mask id="later" maskUnits="userSpaceOnUse" x="0" y="0" width="1080" height="1920"><rect width="1080" height="1920" fill="url(#later-fade)"/></mask>"""
    def layer(ref):
        out=[]
        for c,m in ((lo_ch,''),(hi_ch,' mask="url(#later)"')) if cut is not None else ((lo_ch,''),):
            f=f' filter="url(#biome{c})"' if BIOMES[c-1] else ''
            out.append(f'  <use href="#{ref}"{f}{m}/>')
        return chr(10).join(out)
    wall=gate(pts, cut) if cut is not None else ''
    chapters=f"chapter {lo_ch}" if cut is None else f"chapters {lo_ch} and {hi_ch}, the wall between them at y {cut:.0f}"
    svg=f'''<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">
  <!-- Map{k}: tile {k} of {N_TILES} of the level map, levels {first} to {first+9}, {chapters} (tile 1 at the
       bottom; the road enters at the bottom centre and leaves at the top centre, so the tiles stack). A stone
       pad under each level button; the button centres are listed in MapLevels.json. Each chapter's season
       is a colour filter over the ground and its growth; the road and the pads keep their stone. -->
{DEFS}
  <defs>{filters}{mask}
  <g id="ground">
{ground}
  </g>
  <g id="growth">
{growth}
  </g>
  </defs>
{layer("ground")}
{road}
{wall}
{layer("growth")}
</svg>'''
    return svg, stops
def foot():
    """The ground under tile 1: the road comes in from below the screen, grass on either side."""
    rng=random.Random(99)
    road=[(540,y) for y in range(-40,340)]
    tufts=scatter(rng, 10, road, 90, [], (30,1050,30,290))
    flowers=scatter(rng, 8, road, 90, [(p,50) for p in tufts], (40,1040,30,280))
    bushes=[(110,230,0.8),(960,210,0.85)]
    cols=['#ff5a5a','#ffd23a','#ff8ad0','#ffffff','#b08aff']
    body="\n".join([
        '  <rect width="1080" height="300" fill="#5fb04c"/>',
        '  <ellipse cx="250" cy="150" rx="240" ry="110" fill="url(#m-shadepatch)"/><ellipse cx="840" cy="120" rx="220" ry="100" fill="url(#m-patch)"/>',
        '  <path d="M540 -40 V340" fill="none" stroke="#8a6030" stroke-width="124"/>',
        '  <path d="M540 -40 V340" fill="none" stroke="#eccc92" stroke-width="104"/>',
        '  <path d="M540 -40 V340" fill="none" stroke="#fff4d8" stroke-width="8" stroke-dasharray="2 44" stroke-linecap="round" opacity="0.8"/>']
        +[f'  <use href="#tuft" transform="translate({x:.0f} {y:.0f}) scale({rng.uniform(0.8,1.3):.2f})" fill="{rng.choice(["#3a8a34","#3a8a34","#9ae060"])}"/>' for x,y in tufts]
        +[f'  <use href="#flower" transform="translate({x:.0f} {y:.0f})" fill="{rng.choice(cols)}"/>' for x,y in flowers]
        +[f'  <use href="#bush" transform="translate({x} {y}) scale({k})"/>' for x,y,k in bushes])
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="300" viewBox="0 0 1080 300">
  <!-- MapFoot: the ground under the level map's first tile, where the road comes in; it gives level 1
       room above the screen's bottom edge. -->
{DEFS}
{body}
</svg>'''
open(__import__('os').path.join(__import__('os').path.dirname(__file__), '..', 'Backgrounds', 'MapFoot.svg'),'w').write(foot())
levels=[]
for k in range(1,N_TILES+1):
    svg,stops=tile(k)
    open(__import__('os').path.join(__import__('os').path.dirname(__file__), '..', 'Backgrounds', f'Map{k}.svg'),'w').write(svg)
    for i,(x,y) in enumerate(stops):
        levels.append({"level":(k-1)*10+i+1,"tile":k,"x":round(x),"y":round(y+ (N_TILES-k)*1920)})
json.dump({"tileWidth":1080,"tileHeight":1920,"tiles":N_TILES,"levels":levels}, open(__import__('os').path.join(__import__('os').path.dirname(__file__), '..', 'Backgrounds', 'MapLevels.json'),'w'), indent=1)
