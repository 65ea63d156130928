import json,sys
data=json.load(open(__import__('os').path.join(__import__('os').path.dirname(__file__), '..', 'Backgrounds', 'MapLevels.json')))
tiles=[int(a) for a in sys.argv[1:]]
# show tiles (top to bottom in the order given, highest first)
H=1920*len(tiles)
out=[]
for i,k in enumerate(tiles):
    out.append(f'<image href="Backgrounds/Map{k}.png" x="0" y="{i*1920}" width="1080" height="1920"/>')
cur=14
for L in data['levels']:
    k=L['tile']
    if k not in tiles: continue
    i=tiles.index(k)
    y=L['y']-(data['tiles']-k)*1920+i*1920; x=L['x']
    n=L['level']
    img='LevelButtonPlayed' if n<cur else ('LevelButtonCurrent' if n==cur else 'LevelButtonLocked')
    if n==cur: out.append(f'<image href="UI/LevelShine.png" x="{x-128}" y="{y-128}" width="256" height="256"/>')
    out.append(f'<image href="UI/{img}.png" x="{x-80}" y="{y-80}" width="160" height="160"/>')
    col={'LevelButtonPlayed':'#0a3a22','LevelButtonCurrent':'#7a3000','LevelButtonLocked':'#2e2c26'}[img]
    out.append(f'<text x="{x}" y="{y+16}" font-family="Cherry Bomb" font-size="52" text-anchor="middle" fill="#fff" stroke="{col}" stroke-width="9" paint-order="stroke">{n}</text>')
    if n<cur:
        for j,dx in enumerate((-44,0,44)):
            st='StarSmallOn' if j< (n%3+1) else 'StarSmallOff'
            out.append(f'<image href="UI/{st}.png" x="{x+dx-28}" y="{y+50+(0 if dx==0 else -10)}" width="56" height="56"/>')
    if n==cur:
        out.append(f'<image href="UI/AvatarGirl.png" x="{x-60}" y="{y-230}" width="120" height="144"/>')
print(f'<svg xmlns="http://www.w3.org/2000/svg" width="{540}" height="{H//2}" viewBox="0 0 1080 {H}">'+"\n".join(out)+'</svg>')
