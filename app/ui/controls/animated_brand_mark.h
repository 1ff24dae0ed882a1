#pragma once

#include <QWidget>

namespace morva {

class Animation;
class BrandMark;
class OrbitPainter;

// The crest with its glow inside an orbit that turns once every 16 seconds: a
// square of side 2.05 × `size`. With reduced motion the orbit is left out.
class AnimatedBrandMark : public QWidget {
    Q_OBJECT

public:
    explicit AnimatedBrandMark(int size, QWidget *parent = nullptr);

    int markSize() const { return m_size; }
    BrandMark *brandMark() const { return m_mark; }
    // Null while the orbit is left out.
    OrbitPainter *orbit() const { return m_orbit; }
    // Where the turn is now, in steps of one pixel of the satellites' travel.
    double orbitProgress() const;

    static int sideFor(int size);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Puts the orbit in or leaves it out as the turn moves or holds still.
    void syncOrbit();

    const int m_size;
    Animation *m_c;
    BrandMark *m_mark;
    OrbitPainter *m_orbit = nullptr;
};

} // namespace morva
