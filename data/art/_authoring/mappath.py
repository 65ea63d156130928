# path of one map tile as cubic bezier segments; mirrored on even tiles
import math, json
def segs(mirror, final=False):
    if final:
        P=[(540,1920),(540,1800),(880,1780),(870,1560),(860,1340),(210,1360),(210,1140),(210,920),(870,940),(870,730),(870,590),(540,660),(540,560)]
        return [P[i:i+4] for i in range(0,len(P)-1,3)]
    P=[(540,1920),(540,1780),(190,1760),(200,1500),   # seg1
       (210,1240),(870,1260),(870,980),                 # seg2
       (870,700),(210,720),(210,460),                   # seg3
       (210,200),(540,140),(540,0)]                     # seg4
    if mirror: P=[(1080-x,y) for x,y in P]
    s=[]
    for i in range(0,len(P)-1,3):
        s.append(P[i:i+4])
    return s
def bez(p,t):
    a,b,c,d=p
    u=1-t
    return (u**3*a[0]+3*u*u*t*b[0]+3*u*t*t*c[0]+t**3*d[0], u**3*a[1]+3*u*u*t*b[1]+3*u*t*t*c[1]+t**3*d[1])
def sample(mirror, n=10, steps=2000, final=False):
    pts=[]
    for sg in segs(mirror, final):
        for i in range(steps):
            pts.append(bez(sg,i/steps))
    pts.append(segs(mirror, final)[-1][3])
    L=[0]
    for i in range(1,len(pts)):
        L.append(L[-1]+math.dist(pts[i],pts[i-1]))
    tot=L[-1]; out=[]; j=0
    for k in range(n):
        target=((k+0.5)/n if not final else (k+0.5)/(n-0.5))*tot
        target=min(target, tot-1)
        while L[j]<target: j+=1
        out.append(pts[j])
    return out, tot, pts
def d(mirror, final=False):
    S=segs(mirror, final)
    s=f"M{S[0][0][0]} {S[0][0][1]}"
    for sg in S:
        s+=f" C{sg[1][0]} {sg[1][1]} {sg[2][0]} {sg[2][1]} {sg[3][0]} {sg[3][1]}"
    return s
if __name__=='__main__':
    for m in (False,True):
        o,t,_=sample(m); print(t, [(round(x),round(y)) for x,y in o])
        import itertools
        print(min(math.dist(a,b) for a,b in zip(o,o[1:])))
