import random
random.seed(11)
C=112; X0=36; Y0=430; N=9
cells=[]; 
grid=[[random.choice([1,2,3,4,5,6]) for x in range(N)] for y in range(N)]
# make some groups
for (x,y) in [(2,3),(3,3),(4,3),(3,4),(3,5)]: grid[y][x]=3
for (x,y) in [(6,6),(7,6),(6,7)]: grid[y][x]=1
special={(0,0):'Stone',(8,0):'Stone',(4,0):'Collectable',(1,6):'Ball',(2,6):'Ball',(5,8):'Stone',(7,2):'HorizontalBomb',(1,1):'ColorBomb',(6,4):'Dynamite'}
ice={(3,7),(4,7),(5,7),(3,8),(4,8),(0,4),(8,4),(5,5)}
hint={(2,3),(3,3),(4,3),(3,4),(3,5)}
out=[]
for y in range(N):
    for x in range(N):
        bg='TileBackground' if (x+y)%2==0 else 'TileBackgroundDark'
        out.append(f'<image href="Game/{bg}.png" x="{X0+x*C}" y="{Y0+y*C}" width="{C}" height="{C}"/>')
for y in range(N):
    for x in range(N):
        s=special.get((x,y))
        if s: name=s
        else:
            name=f'Block{grid[y][x]}'+('Glow' if (x,y) in hint else '')
        out.append(f'<image href="Game/{name}.png" x="{X0+x*C}" y="{Y0+y*C}" width="{C}" height="{C}"/>')
for (x,y) in ice:
    out.append(f'<image href="Game/Ice.png" x="{X0+x*C}" y="{Y0+y*C}" width="{C}" height="{C}"/>')
board="\n  ".join(out)
print(f'''<svg xmlns="http://www.w3.org/2000/svg" width="540" height="960" viewBox="0 0 1080 1920">
  <image href="Backgrounds/Game.png" width="1080" height="1920"/>
  <!-- HUD -->
  <image href="UI/HudTop.png" x="0" y="0" width="1080" height="300"/>
  <image href="UI/HudMoves.png" x="16" y="14" width="240" height="240"/>
  <g font-family="Cherry Bomb" text-anchor="middle" fill="#fff" stroke-linejoin="round" paint-order="stroke">
    <text x="136" y="96" font-size="36" stroke="#062a1e" stroke-width="8">Moves</text>
    <text x="136" y="170" font-size="84" stroke="#062a1e" stroke-width="10">24</text>
  </g>
  <image href="UI/HudGoals.png" x="270" y="26" width="520" height="186"/>
  <image href="Game/Block3.png" x="300" y="50" width="100" height="100"/>
  <image href="Game/Ice.png" x="440" y="50" width="100" height="100"/>
  <image href="Game/Collectable.png" x="580" y="50" width="100" height="100"/>
  <image href="UI/Tick.png" x="624" y="110" width="64" height="64"/>
  <g font-family="Cherry Bomb" text-anchor="middle" fill="#fff" stroke="#062a1e" stroke-width="8" paint-order="stroke" font-size="44">
    <text x="350" y="192">12</text><text x="490" y="192">8</text>
  </g>
  <g font-family="Cherry Bomb" text-anchor="middle" fill="#fff" stroke-linejoin="round" paint-order="stroke">
    <text x="930" y="80" font-size="34" stroke="#062a1e" stroke-width="8">Level</text>
    <text x="930" y="150" font-size="72" stroke="#062a1e" stroke-width="10">12</text>
  </g>
  <image href="UI/ProgressBarBack.png" x="300" y="226" width="480" height="48"/>
  <image href="UI/ProgressBarFill.png" x="300" y="226" width="300" height="48" preserveAspectRatio="xMinYMid slice"/>
  <image href="UI/StarSmallOn.png" x="470" y="222" width="56" height="56"/>
  <image href="UI/StarSmallOff.png" x="620" y="222" width="56" height="56"/>
  <image href="UI/StarSmallOff.png" x="752" y="222" width="56" height="56"/>
  <text x="930" y="240" font-family="Cherry Bomb" font-size="46" text-anchor="middle" fill="#ffe27a" stroke="#062a1e" stroke-width="8" paint-order="stroke">4,250</text>
  <!-- board -->
  {board}
  <!-- boosters and settings -->
  <image href="UI/BoosterSlot.png" x="150" y="1620" width="160" height="160"/>
  <image href="Game/HorizontalBomb.png" x="170" y="1634" width="120" height="120"/>
  <image href="UI/BoosterSlot.png" x="350" y="1620" width="160" height="160"/>
  <image href="Game/Dynamite.png" x="370" y="1634" width="120" height="120"/>
  <image href="UI/BoosterSlot.png" x="550" y="1620" width="160" height="160"/>
  <image href="Game/ColorBomb.png" x="570" y="1634" width="120" height="120"/>
  <image href="UI/BoosterSlot.png" x="750" y="1620" width="160" height="160"/>
  <image href="Game/VerticalBomb.png" x="770" y="1634" width="120" height="120"/>
  <g font-family="Cherry Bomb" text-anchor="middle" fill="#fff" font-size="34">
  <image href="UI/Badge.png" x="262" y="1612" width="64" height="64"/><text x="294" y="1656">3</text>
  <image href="UI/BadgeGreen.png" x="462" y="1612" width="64" height="64"/><text x="494" y="1656">+</text>
  <image href="UI/Badge.png" x="662" y="1612" width="64" height="64"/><text x="694" y="1656">1</text>
  <image href="UI/Badge.png" x="862" y="1612" width="64" height="64"/><text x="894" y="1656">2</text>
  </g>
  <image href="UI/ButtonRoundGreen.png" x="20" y="1780" width="112" height="112"/>
  <image href="UI/IconSettings.png" x="34" y="1788" width="84" height="84"/>
</svg>''')
