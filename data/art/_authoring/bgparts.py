# authoring helpers for the background SVGs (prints SVG fragments); not part of the build
import math, random
def pyramid(cx, base, w0, w1, tiers, h, pid):
    th=h/tiers; out=[]
    for i in range(tiers):
        w=w0-(w0-w1)*i/(tiers-1)
        y=base-th*(i+1); x=cx-w/2
        out.append(f'    <rect x="{x:.0f}" y="{y:.0f}" width="{w/2:.0f}" height="{th+1:.0f}" fill="url(#{pid}-lit)"/>')
        out.append(f'    <rect x="{cx:.0f}" y="{y:.0f}" width="{w/2:.0f}" height="{th+1:.0f}" fill="url(#{pid}-shade)"/>')
        out.append(f'    <rect x="{x:.0f}" y="{y:.0f}" width="{w:.0f}" height="{max(3,th*0.1):.0f}" fill="#fff2cc" opacity="0.55"/>')
        out.append(f'    <rect x="{x:.0f}" y="{y+th*0.82:.0f}" width="{w:.0f}" height="{th*0.18:.0f}" fill="#5a3416" opacity="0.3"/>')
    return "\n".join(out)
def tufts(n, x0,x1,y0,y1, fill, seed, scale=1.0):
    random.seed(seed); out=[]
    for i in range(n):
        x=random.uniform(x0,x1); y=random.uniform(y0,y1); s=scale*random.uniform(0.7,1.3)*(0.6+0.8*(y-y0)/max(1,(y1-y0)))
        out.append(f'<use href="#tuft" transform="translate({x:.0f} {y:.0f}) scale({s:.2f})"/>')
    return f'  <g fill="{fill}">\n    '+"\n    ".join(out)+'\n  </g>'
def flowers(n,x0,x1,y0,y1,seed):
    random.seed(seed); out=[]
    cols=['#ff5a5a','#ffd23a','#ff8ad0','#ffffff']
    for i in range(n):
        x=random.uniform(x0,x1); y=random.uniform(y0,y1); c=random.choice(cols)
        out.append(f'<use href="#flower" transform="translate({x:.0f} {y:.0f})" fill="{c}"/>')
    return '  <g>\n    '+"\n    ".join(out)+'\n  </g>'
def trees(items):
    return "\n".join(f'  <use href="#tree" transform="translate({x} {y}) scale({s})"/>' for x,y,s in items)
